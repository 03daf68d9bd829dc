#include "base/QueueBarrier.h"

namespace quintrel {

QueueBarrier::QueueBarrier(Scheduler& queue) : queue_(queue) {
  std::weak_ptr<State> weak = state_;
  Scheduler* target = &queue;
  state_->task = std::make_shared<WorkItem>([weak, target] {
    if (auto state = weak.lock()) reach(*state, *target);
  });
}

void QueueBarrier::reach(State& state, Scheduler& queue) {
  std::unique_lock lock(state.mutex);
  state.answered = state.postedFor;
  if (state.requested > state.postedFor) {
    // A wait began while this task was queued: it waits for what was queued after the task too.
    state.postedFor = state.requested;
    lock.unlock();
    queue.post(state.task);
    lock.lock();
  } else {
    state.queued = false;
  }
  state.reached.notify_all();
}

bool QueueBarrier::pass(std::chrono::milliseconds timeout) {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  const std::uint64_t wanted = ++state.requested;
  if (!state.queued) {
    state.queued = true;
    state.postedFor = wanted;
    lock.unlock();
    queue_.post(state.task);
    lock.lock();
  }
  return state.reached.wait_for(lock, timeout, [&] { return state.answered >= wanted; });
}

}  // namespace quintrel
