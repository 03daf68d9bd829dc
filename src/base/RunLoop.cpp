#include "base/RunLoop.h"

namespace quintrel {

namespace {
thread_local const RunLoop* currentLoop = nullptr;
}

RunLoop::RunLoop(std::string label) : label_(std::move(label)) {}
RunLoop::~RunLoop() = default;

void RunLoop::async(std::function<void()> task) {
  enqueue(std::chrono::steady_clock::now(), std::make_shared<WorkItem>(std::move(task)));
}

WorkItemHandle RunLoop::asyncAfter(Duration delay, std::function<void()> task) {
  auto item = std::make_shared<WorkItem>(std::move(task));
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay);
  enqueue(due, item);
  return item;
}

void RunLoop::post(WorkItemHandle item) {
  enqueue(std::chrono::steady_clock::now(), std::move(item));
}

bool RunLoop::isCurrent() const { return currentLoop == this; }

void RunLoop::enqueue(TimePoint due, WorkItemHandle item) {
  {
    std::lock_guard lock(mutex_);
    entries_.push(Entry{due, nextSequence_++, std::move(item)});
  }
  wake_.notify_one();
}

void RunLoop::run() {
  const RunLoop* outer = currentLoop;
  currentLoop = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!entries_.empty() && entries_.top().due <= now) {
      auto item = entries_.top().item;
      entries_.pop();
      lock.unlock();
      item->perform();
      lock.lock();
      continue;
    }
    if (quitting_) break;
    if (entries_.empty()) {
      wake_.wait(lock);
    } else {
      // A copy: the wait reads it again after other threads may have grown the queue.
      const TimePoint due = entries_.top().due;
      wake_.wait_until(lock, due);
    }
  }
  currentLoop = outer;
}

void RunLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
}

}  // namespace quintrel
