/*
 * Keeps the last selected input source under a mutex and queues the handler when select brings a
 * different value.
 */
#include "backends/linux/TrackedInputSource.h"

#include "base/Scheduler.h"

namespace quintrel {

std::optional<std::string> TrackedInputSource::selectedInputSourceId() const {
  std::lock_guard lock(mutex_);
  return selected_;
}

void TrackedInputSource::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void TrackedInputSource::select(std::optional<std::string> id) {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    if (selected_ == id) return;
    selected_ = std::move(id);
    // Copied under the lock but queued after its release, so mutex_ is not held during the call
    // into the scheduler.
    handler = handler_;
  }
  if (handler) mainQueue_.async(std::move(handler));
}

}  // namespace quintrel
