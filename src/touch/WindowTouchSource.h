#pragma once

#include "touch/NSTouchTracker.h"

namespace quintrel {

class OneDrawRecognizer;
class Scheduler;
class TouchEventViewer;

// The window-system road of touches, for the event processor: every gesture event it sees goes
// in here and comes out as a touch event for the one-stroke recognizer and, while it is on,
// the viewer. Used on the event-tap thread.
class WindowTouchSource {
 public:
  WindowTouchSource(Defaults& defaults, OneDrawRecognizer& recognizer, Scheduler& mainQueue,
                    TouchEventViewer* viewer);

  void handleGestureEvent(const WindowGestureEvent& event);

  NSTouchTracker& tracker() { return tracker_; }

 private:
  NSTouchTracker tracker_;
  OneDrawRecognizer& recognizer_;
  Scheduler& mainQueue_;
  TouchEventViewer* viewer_;
};

}  // namespace quintrel
