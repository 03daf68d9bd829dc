#pragma once

#include <functional>

#include "ports/EventPoster.h"

namespace quintrel {

// The program's own event source on the Linux machine: posted events go to the machine, which
// sends them through the taps to the virtual keyboard as it does typed keys.
class LinuxEventPoster : public EventPoster {
 public:
  static constexpr std::uint64_t kPrivateSourceId = 1;

  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override;
  InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) override;
  void postAtHidLevel(const InputEvent& event) override;
  EventFlags currentModifierFlags() const override;

  // Both are set once, before the pipeline starts.
  void setSink(std::function<void(const InputEvent&)> sink) { sink_ = std::move(sink); }
  void setModifierState(std::function<EventFlags()> state) { modifierState_ = std::move(state); }

 private:
  std::function<void(const InputEvent&)> sink_;
  std::function<EventFlags()> modifierState_;
};

}  // namespace quintrel
