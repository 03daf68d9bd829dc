#pragma once

#include <optional>

#include "keyboard/InputEvent.h"
#include "touch/WindowGestureEvent.h"

namespace quintrel {

// The touches a window-system gesture event carries: on macOS the event's set of all
// touches, on X11 the touch events of the gesture's device. Asked on the event-tap thread
// while the event is being delivered.
class WindowGestureTouches {
 public:
  virtual ~WindowGestureTouches() = default;
  // The event's touches with its timestamp and device; none when it carries no touch data.
  virtual std::optional<WindowGestureEvent> touches(const InputEvent& event) = 0;
};

}  // namespace quintrel
