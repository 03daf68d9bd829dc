#include "seek/ScreenCapture.h"

#include "accessibility/AccessibilityElement.h"
#include "seek/ScreenGeometry.h"

namespace quintrel {

ScreenCapture::ScreenCapture(Runtime& runtime, DisplayCapture& displays, Screens& screens,
                             AccessibilityServices& accessibility)
    : runtime_(runtime), displays_(displays), screens_(screens), accessibility_(accessibility) {}

void ScreenCapture::capture(const std::vector<Screen>& screens, Completion completion) {
  for (const Screen& screen : screens) {
    runtime_.globalQueue().async([this, screen, completion] {
      auto picture = displays_.captureDisplay(screen.displayNumber());
      if (!picture) return;
      completion(ScreenShot{std::make_shared<const BgraImage>(std::move(*picture)), screen, std::nullopt});
    });
  }
}

void ScreenCapture::captureFrontWindow(const Completion& deliver) {
  const std::vector<CGWindowInfo> windows = AccessibilityElement::onScreenWindows(accessibility_);
  if (windows.empty()) return;
  const Rect windowRect = windows.front().rect;
  // Photographed from the display that shows it, which need not be the main one.
  const std::vector<Screen> screens = screens_.screens();
  const auto screen =
      screenShowing(windowServerToGlobal(windowRect, screens), screens, screens_.mainScreen());
  if (!screen) return;
  auto picture = displays_.captureRect(screen->displayNumber(), windowRect);
  if (!picture) return;
  deliver(ScreenShot{std::make_shared<const BgraImage>(std::move(*picture)), *screen, windowRect});
}

}  // namespace quintrel
