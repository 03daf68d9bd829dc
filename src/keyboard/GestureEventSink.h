#pragma once

#include <optional>

#include "keyboard/InputEvent.h"

namespace quintrel {

// Where the processor hands the window system's gesture events: the touch pipeline's tracker,
// one-stroke recognizer and viewer. Runs on the tap thread.
class GestureEventSink {
 public:
  virtual ~GestureEventSink() = default;

  // Turns the event into a touch event; tells whether it has touches, none when the tracker
  // produced no touch event.
  virtual std::optional<bool> trackGestureEvent(const InputEvent& event) = 0;
  // Passes the touch event just tracked to the recognizer and, while it is on, the viewer.
  virtual void deliverTrackedTouches() = 0;
};

}  // namespace quintrel
