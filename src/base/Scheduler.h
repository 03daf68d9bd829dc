#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace quintrel {

// Seconds as a double, so 0.3s, 400ms and 2s all convert implicitly.
using Duration = std::chrono::duration<double>;

// A delayed task that can be cancelled until it starts.
class WorkItem {
 public:
  explicit WorkItem(std::function<void()> task) : task_(std::move(task)) {}

  void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

  // Runs the task unless cancelled; the scheduler calls this once per posting.
  void perform() {
    if (!isCancelled()) task_();
  }

 private:
  std::function<void()> task_;
  std::atomic<bool> cancelled_{false};
};

using WorkItemHandle = std::shared_ptr<WorkItem>;

// A queue of work: the main queue, a serial queue or a concurrent queue.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  virtual void async(std::function<void()> task) = 0;
  virtual WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) = 0;
  // Runs a task made beforehand, in order with async(): whoever posts the same items over and
  // over queues work without allocating. An item is posted again only after it ran.
  virtual void post(WorkItemHandle item);
  // True when the calling thread is running this queue's work.
  virtual bool isCurrent() const = 0;

  // Runs the task on this queue and waits for it; runs it in place when already on it.
  void sync(const std::function<void()>& task);
};

}  // namespace quintrel
