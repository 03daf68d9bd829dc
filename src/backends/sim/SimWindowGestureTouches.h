#pragma once

#include <optional>

#include "backends/sim/SimEventTapService.h"
#include "ports/PointerEvents.h"
#include "ports/WindowGestureTouches.h"

namespace quintrel {

// The touches of the one gesture event being delivered: set before the event goes through the
// taps, cleared after.
class SimWindowGestureTouches : public WindowGestureTouches {
 public:
  std::optional<WindowGestureEvent> touches(const InputEvent&) override { return current_; }

  // One window-system gesture event with these touches, at that pointer location, through
  // the event taps as the window system delivers it.
  void send(WindowGestureEvent gesture, SimEventTapService& taps, ScreenPoint at) {
    InputEvent event;
    event.type = EventType::gesture;
    event.x = at.x;
    event.y = at.y;
    gesture.event = event;
    current_ = std::move(gesture);
    taps.deliver(event);
    current_.reset();
  }

 private:
  std::optional<WindowGestureEvent> current_;
};

}  // namespace quintrel
