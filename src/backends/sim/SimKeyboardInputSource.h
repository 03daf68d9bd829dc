#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ports/KeyboardInputSource.h"

namespace quintrel {

class Scheduler;

// The selected keyboard layout; selecting another tells the handler on the main queue.
class SimKeyboardInputSource : public KeyboardInputSource {
 public:
  explicit SimKeyboardInputSource(Scheduler& mainQueue) : mainQueue_(mainQueue) {}

  std::optional<std::string> selectedInputSourceId() const override { return selected_; }
  void setChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  void select(std::optional<std::string> id);

 private:
  Scheduler& mainQueue_;
  std::optional<std::string> selected_ = std::string("com.apple.keylayout.US");
  std::function<void()> handler_;
};

}  // namespace quintrel
