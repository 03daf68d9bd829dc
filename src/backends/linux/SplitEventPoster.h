#pragma once

#include "ports/EventPoster.h"

namespace quintrel {

// One event source whose keyboard events go to one poster (the Linux machine, which types them
// on its virtual keyboard through the taps) and whose mouse events go to another (the desktop's
// pointer: XTest on X11). The modifier state is the keyboard's.
class SplitEventPoster : public EventPoster {
 public:
  SplitEventPoster(EventPoster& keyboard, EventPoster& mouse) : keyboard_(keyboard), mouse_(mouse) {}

  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override {
    return keyboard_.makeKeyboardEvent(keyCode, keyDown);
  }
  InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) override {
    return mouse_.makeMouseEvent(type, x, y, button);
  }
  void postAtHidLevel(const InputEvent& event) override;
  EventFlags currentModifierFlags() const override { return keyboard_.currentModifierFlags(); }

 private:
  EventPoster& keyboard_;
  EventPoster& mouse_;
};

}  // namespace quintrel
