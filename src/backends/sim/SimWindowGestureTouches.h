#pragma once

#include <optional>

#include "ports/WindowGestureTouches.h"

namespace quintrel {

// The touches of the one gesture event being delivered: set before the event goes through the
// taps, cleared after.
class SimWindowGestureTouches : public WindowGestureTouches {
 public:
  std::optional<WindowGestureEvent> touches(const InputEvent&) override { return current_; }
  void setCurrent(std::optional<WindowGestureEvent> gesture) { current_ = std::move(gesture); }

 private:
  std::optional<WindowGestureEvent> current_;
};

}  // namespace quintrel
