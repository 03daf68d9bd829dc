#pragma once

#include <functional>
#include <vector>

#include "accessibility/AccessibilityServices.h"
#include "base/Runtime.h"
#include "ports/DisplayCapture.h"
#include "ports/Screens.h"
#include "seek/ScreenShot.h"

namespace quintrel {

// Photographs the displays for seek. A display that yields no picture (no permission to
// record the screen, display gone) is skipped without a message.
class ScreenCapture {
 public:
  using Completion = std::function<void(const ScreenShot&)>;

  ScreenCapture(Runtime& runtime, DisplayCapture& displays, Screens& screens,
                AccessibilityServices& accessibility);

  // One task per screen on the global queue; each calls the completion on its own thread
  // with a whole-display shot, so the completion must be safe to call concurrently.
  void capture(const std::vector<Screen>& screens, Completion completion);

  // The front-most normal window, photographed from the display of the screen that shows it
  // (the main screen when none does), handed to deliver on the calling thread (the main
  // thread) with that screen.
  void captureFrontWindow(const Completion& deliver);

 private:
  Runtime& runtime_;
  DisplayCapture& displays_;
  Screens& screens_;
  AccessibilityServices& accessibility_;
};

}  // namespace quintrel
