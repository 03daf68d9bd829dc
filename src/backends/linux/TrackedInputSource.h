#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "ports/KeyboardInputSource.h"

namespace quintrel {

class Scheduler;

// The selected input source as the system last told it, from any thread; a change (and only a
// change) is told to the handler on the main queue.
class TrackedInputSource : public KeyboardInputSource {
 public:
  explicit TrackedInputSource(Scheduler& mainQueue) : mainQueue_(mainQueue) {}

  std::optional<std::string> selectedInputSourceId() const override;
  void setChangeHandler(std::function<void()> handler) override;

 protected:
  void select(std::optional<std::string> id);

 private:
  Scheduler& mainQueue_;
  mutable std::mutex mutex_;
  std::optional<std::string> selected_;
  std::function<void()> handler_;
};

}  // namespace quintrel
