/*
 * Sits in front of another event poster and forwards to it, reporting events on their way out.
 * Making an event or reading the modifier flags is not reported; posting is.
 */
#pragma once

#include <functional>

#include "ports/EventPoster.h"

namespace quintrel {

// Hands seek's events to the machine's poster, telling an observer about each one posted.
class SeekTracePoster : public EventPoster {
 public:
  explicit SeekTracePoster(EventPoster& machine) : machine_(machine) {}
  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override {
    return machine_.makeKeyboardEvent(keyCode, keyDown);
  }
  InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) override {
    return machine_.makeMouseEvent(type, x, y, button);
  }
  void postAtHidLevel(const InputEvent& event) override {
    // Called before the event is passed on, so the observer hears of it ahead of anything the
    // posting sets off.
    if (onPost) onPost(event);
    machine_.postAtHidLevel(event);
  }
  EventFlags currentModifierFlags() const override { return machine_.currentModifierFlags(); }
  std::function<void(const InputEvent&)> onPost;

 private:
  EventPoster& machine_;
};

}  // namespace quintrel
