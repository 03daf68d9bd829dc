#pragma once

#include <optional>

#include "keyboard/GestureEventSink.h"
#include "touch/NSTouchTracker.h"

namespace quintrel {

class OneDrawRecognizer;
class Scheduler;
class TouchEventViewer;
class WindowGestureTouches;

// The window-system road of touches, for the event processor: every gesture event it sees goes
// in here and comes out as a touch event for the one-stroke recognizer and, while it is on,
// the viewer. Used on the event-tap thread.
class WindowTouchSource : public GestureEventSink {
 public:
  // `touches` reads a tapped gesture event's touches; without it the source only takes
  // gesture events handed to handleGestureEvent.
  WindowTouchSource(Defaults& defaults, OneDrawRecognizer& recognizer, Scheduler& mainQueue,
                    TouchEventViewer* viewer, WindowGestureTouches* touches = nullptr);

  void handleGestureEvent(const WindowGestureEvent& event);

  // The event processor's two steps: track (whether the touch event has touches), then
  // deliver what was tracked.
  std::optional<bool> trackGestureEvent(const InputEvent& event) override;
  void deliverTrackedTouches() override;

  NSTouchTracker& tracker() { return tracker_; }

 private:
  void deliver(const TouchEvent& event);

  NSTouchTracker tracker_;
  OneDrawRecognizer& recognizer_;
  Scheduler& mainQueue_;
  TouchEventViewer* viewer_;
  WindowGestureTouches* touches_;
  std::optional<TouchEvent> tracked_;
};

}  // namespace quintrel
