#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "base/Scheduler.h"

namespace quintrel {

// A queue of immediate and delayed work, run by whichever threads call run(): the main thread
// for the main queue, one worker for a serial queue, several for a concurrent one.
class RunLoop : public Scheduler {
 public:
  explicit RunLoop(std::string label);
  ~RunLoop() override;

  void async(std::function<void()> task) override;
  WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) override;
  void post(WorkItemHandle item) override;
  bool isCurrent() const override;

  // Runs work as it falls due until quit(); then finishes the work already due and returns.
  void run();
  void quit();

  const std::string& label() const { return label_; }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Entry {
    TimePoint due;
    std::uint64_t sequence;
    WorkItemHandle item;
    bool operator>(const Entry& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  void enqueue(TimePoint due, WorkItemHandle item);

  std::string label_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries_;
  std::uint64_t nextSequence_ = 0;
  bool quitting_ = false;
};

}  // namespace quintrel
