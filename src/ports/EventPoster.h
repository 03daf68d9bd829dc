#pragma once

#include "keyboard/InputEvent.h"

namespace quintrel {

// Events of the program's own, from one process-wide event source with private state (it does
// not inherit the hardware's modifier state), posted at the HID level so that they pass
// through the event tap like typed keys.
class EventPoster {
 public:
  virtual ~EventPoster() = default;

  // A key down or key up from the private source, with whatever flags the source gives.
  virtual InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) = 0;
  // A mouse button event from the private source at a point (top-left origin).
  virtual InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) = 0;
  virtual void postAtHidLevel(const InputEvent& event) = 0;
};

}  // namespace quintrel
