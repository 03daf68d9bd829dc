#pragma once

#include <cstdint>
#include <vector>

#include "keyboard/InputEvent.h"
#include "touch/TouchPoint.h"

namespace quintrel {

// A window-system gesture event as the event processor hands it to the touch side: every
// touch of the event with its normalised position, phase, device size and a stable identity.
struct WindowGestureEvent {
  struct Touch {
    TouchPoint pos;  // normalised 0..1, origin bottom left
    int phase = 0;
    float deviceWidth = 0;  // as the window system reports it
    float deviceHeight = 0;
    std::uint64_t identity = 0;  // the same for a touch's whole life
  };

  std::vector<Touch> touches;
  double timestamp = 0;
  std::int64_t deviceId = 0;
  InputEvent event;  // handed on as the touch event's cgEvent
};

}  // namespace quintrel
