#pragma once

#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "base/ManualClock.h"
#include "base/Scheduler.h"

namespace quintrel {

// A scheduler on virtual time for tests: nothing runs until the test says so. Time is the
// clock's; advancing runs exactly what falls due, in due order, moving the clock to each
// task's time before running it. The thread that built it counts as being on it.
class ManualScheduler : public Scheduler {
 public:
  explicit ManualScheduler(ManualClock& clock);

  void async(std::function<void()> task) override;
  WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) override;
  void post(WorkItemHandle item) override;
  bool isCurrent() const override;

  // Runs all work due now, including work that it schedules for now.
  void runUntilIdle();
  // Moves time forward, running work as it falls due.
  void advance(Duration by);
  // Tasks waiting, cancelled ones included.
  std::size_t pendingCount() const;

 private:
  struct Entry {
    double due;
    std::uint64_t sequence;
    WorkItemHandle item;
    bool operator>(const Entry& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  void enqueue(double due, WorkItemHandle item);
  bool runNextDueBy(double time);

  ManualClock& clock_;
  std::thread::id owner_;
  mutable std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries_;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace quintrel
