#include "base/ManualScheduler.h"

#include "base/Precondition.h"

namespace quintrel {

ManualScheduler::ManualScheduler(ManualClock& clock)
    : clock_(clock), owner_(std::this_thread::get_id()) {}

void ManualScheduler::async(std::function<void()> task) {
  enqueue(clock_.elapsed(), std::make_shared<WorkItem>(std::move(task)));
}

WorkItemHandle ManualScheduler::asyncAfter(Duration delay, std::function<void()> task) {
  auto item = std::make_shared<WorkItem>(std::move(task));
  enqueue(clock_.elapsed() + std::max(delay.count(), 0.0), item);
  return item;
}

void ManualScheduler::post(WorkItemHandle item) { enqueue(clock_.elapsed(), std::move(item)); }

bool ManualScheduler::isCurrent() const { return std::this_thread::get_id() == owner_; }

void ManualScheduler::enqueue(double due, WorkItemHandle item) {
  std::lock_guard lock(mutex_);
  entries_.push(Entry{due, nextSequence_++, std::move(item)});
}

bool ManualScheduler::runNextDueBy(double time) {
  WorkItemHandle item;
  {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || entries_.top().due > time) return false;
    const double due = entries_.top().due;
    item = entries_.top().item;
    entries_.pop();
    if (due > clock_.elapsed()) clock_.advance(Duration(due - clock_.elapsed()));
  }
  item->perform();
  return true;
}

void ManualScheduler::runUntilIdle() {
  while (runNextDueBy(clock_.elapsed())) {
  }
}

void ManualScheduler::advance(Duration by) {
  QUINTREL_PRECONDITION(by.count() >= 0, "virtual time cannot run backwards");
  const double target = clock_.elapsed() + by.count();
  while (runNextDueBy(target)) {
  }
  if (target > clock_.elapsed()) clock_.advance(Duration(target - clock_.elapsed()));
}

std::size_t ManualScheduler::pendingCount() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace quintrel
