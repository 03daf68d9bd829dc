#include "base/Scheduler.h"

#include <future>

namespace quintrel {

void Scheduler::post(WorkItemHandle item) {
  async([item = std::move(item)] { item->perform(); });
}

void Scheduler::sync(const std::function<void()>& task) {
  if (isCurrent()) {
    task();
    return;
  }
  std::promise<void> done;
  async([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace quintrel
