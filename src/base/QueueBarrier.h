#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/Scheduler.h"

namespace quintrel {

// Waits on another thread until a queue has run the work queued on it so far, at most for a
// time-out. One task is made once and posted again and again, so waiting allocates nothing.
// One waiter at a time.
class QueueBarrier {
 public:
  explicit QueueBarrier(Scheduler& queue);
  QueueBarrier(const QueueBarrier&) = delete;
  QueueBarrier& operator=(const QueueBarrier&) = delete;

  // True once the queue reached this point; false when the time-out passed first. A task still
  // queued from a wait that timed out is reused: when it runs it is posted once more for the
  // later wait, which therefore also waits for work queued after it.
  bool pass(std::chrono::milliseconds timeout);

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable reached;
    std::uint64_t requested = 0;  // waits begun
    std::uint64_t postedFor = 0;  // the wait the queued task answers
    std::uint64_t answered = 0;   // the latest wait the queue reached
    bool queued = false;
    WorkItemHandle task;
  };
  static void reach(State& state, Scheduler& queue);

  Scheduler& queue_;
  // Shared with the task, which may outlive this object in the queue.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace quintrel
