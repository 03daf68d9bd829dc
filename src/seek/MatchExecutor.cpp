/*
 * Turns a match into a pointer position, moves the pointer there and then clicks from a later
 * main-queue turn. execute does the lookup, the optional window raise and the warp; perform picks
 * the clicks by setting and type; the copy types end with a delayed keystroke. The pointer's
 * earlier position is read first and handed along for the types that return to it.
 */
#include "seek/MatchExecutor.h"

#include "accessibility/AccessibilityElement.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

namespace {
constexpr VirtualKeyCode kCKey = 8;
}

MatchExecutor::MatchExecutor(Runtime& runtime, Defaults& defaults, Logging& log, Screens& screens,
                             WindowServer& windowServer, AccessibilityServices& accessibility, Clicker& clicker,
                             KeyPresser& keyPresser)
    : runtime_(runtime),
      defaults_(defaults),
      log_(log),
      screens_(screens),
      windowServer_(windowServer),
      accessibility_(accessibility),
      clicker_(clicker),
      keyPresser_(keyPresser) {}

std::optional<Point> MatchExecutor::target(const SelectedMatch& match, ExecutionType type) {
  const std::vector<Screen> screens = screens_.screens();
  // A match without a screenMatch has no target either, since its rectangle is local to that
  // screen.
  if (screens.empty() || !match.screenMatch) return std::nullopt;
  const Rect& r = match.match.rect;
  const Rect& frame = match.screenMatch->screen.frame;
  // With a match from x 100 to 150 on a screen starting at x 1440, the centre gives 1565, the
  // start 1540 and the end 1590.
  double x = r.midX() + frame.minX();
  if (type == ExecutionType::clickStartMatch) x = r.minX() + frame.minX();
  if (type == ExecutionType::clickEndMatch) x = r.maxX() + frame.minX();
  const double y = r.midY() + frame.minY();
  // Match rectangles grow upwards from the first screen's bottom; the pointer lives in
  // window-server space, which grows downwards from its top.
  return Point{x, screens.front().frame.height() - y};
}

void MatchExecutor::execute(const SelectedMatch& match, ExecutionType type) {
  // Read before the warp below, which would otherwise make the return types go back to the match.
  const std::optional<Point> remembered = windowServer_.pointerLocation();
  const std::optional<Point> point = target(match, type);
  if (!point) {
    log_.warning("No screen to place the pointer on; the match was not executed.");
    return;
  }
  if (defaults_.focusThenClick().isOn()) {
    if (auto window = AccessibilityElement::windowAt(accessibility_, *point, /*usePointer=*/false)) {
      window->bringToFront(/*force=*/false);
    }
  }
  windowServer_.warpPointer(*point);
  // The queued work holds this, so the executor must outlive it; target and remembered are copied.
  runtime_.mainQueue().async([this, type, target = *point, remembered] { perform(type, target, remembered); });
}

void MatchExecutor::copyLater() {
  runtime_.mainQueue().asyncAfter(kCopyDelay, [this] { keyPresser_.press(kCKey, EventFlag::command); });
}

void MatchExecutor::perform(ExecutionType type, Point target, std::optional<Point> remembered) {
  // Read when the queued work runs. The first two modes replace the type's clicks, return and copy
  // with one left click, though target has already been placed by the type.
  switch (defaults_.modifierSeekMode().value()) {
    case ModifierSeekMode::modifierPassthrough:
      clicker_.postClick(ClickType::left(), ButtonStage::downUp, windowServer_.modifierFlags(), false, target, false);
      return;
    case ModifierSeekMode::justClick:
      clicker_.postClick(ClickType::left(), ButtonStage::downUp, 0, true, target, false);
      return;
    case ModifierSeekMode::clicks:
      break;
  }

  auto click = [&](ClickType clickType, Point at) {
    clicker_.postClick(clickType, ButtonStage::downUp, 0, /*ignoreFlags=*/true, at, false);
  };
  switch (type) {
    case ExecutionType::search:
    case ExecutionType::onlyMoveCursor:
      break;
    case ExecutionType::click:
    case ExecutionType::clickStartMatch:
    case ExecutionType::clickEndMatch:
      click(ClickType::left(), target);
      break;
    case ExecutionType::rightClick:
      click(ClickType::right(), target);
      break;
    case ExecutionType::middleClick:
      click(ClickType::middle(), target);
      break;
    case ExecutionType::doubleClick:
      clicker_.postMultiClick(ClickType::doubleClick(), ButtonStage::downUp, 0, true, target, false);
      break;
    case ExecutionType::tripleClick:
      // postClick passes triple on to postMultiClick.
      click(ClickType::triple(), target);
      break;
    case ExecutionType::clickAndReturn:
      click(ClickType::left(), target);
      if (remembered) windowServer_.warpPointer(*remembered);
      break;
    case ExecutionType::clickReturnClick:
      click(ClickType::left(), target);
      if (remembered) {
        windowServer_.warpPointer(*remembered);
        // If the pointer already stood on target, this counts as the next click of the same
        // series.
        click(ClickType::left(), *remembered);
      }
      break;
    case ExecutionType::doubleClickCopy:
      clicker_.postMultiClick(ClickType::doubleClick(), ButtonStage::downUp, 0, true, target, false);
      copyLater();
      break;
    case ExecutionType::tripleClickCopy:
      click(ClickType::triple(), target);
      copyLater();
      break;
  }
}

}  // namespace quintrel
