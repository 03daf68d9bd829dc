#include "seek/ScreenCapture.h"

#include "accessibility/AccessibilityElement.h"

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
  auto main = screens_.mainScreen();
  if (!main) return;
  // The window is always paired with the main screen, wherever it sits.
  auto picture = displays_.captureRect(main->displayNumber(), windowRect);
  if (!picture) return;
  deliver(ScreenShot{std::make_shared<const BgraImage>(std::move(*picture)), *main, windowRect});
}

}  // namespace quintrel
