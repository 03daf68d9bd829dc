#pragma once

#include <functional>
#include <vector>

#include "ports/EventPoster.h"

namespace quintrel {

// The private event source of the simulated window server. Posted events go to the sink
// (the simulated machine routes them through the taps) and are recorded.
class SimEventPoster : public EventPoster {
 public:
  static constexpr std::uint64_t kPrivateSourceId = 1;

  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override;
  InputEvent makeMouseEvent(EventType type, double x, double y, std::uint32_t button) override;
  void postAtHidLevel(const InputEvent& event) override;

  void setSink(std::function<void(const InputEvent&)> sink) { sink_ = std::move(sink); }
  const std::vector<InputEvent>& posted() const { return posted_; }
  void clear() { posted_.clear(); }

 private:
  std::function<void(const InputEvent&)> sink_;
  std::vector<InputEvent> posted_;
};

}  // namespace quintrel
