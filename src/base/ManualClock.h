#pragma once

#include <atomic>

#include "base/Clock.h"
#include "base/Scheduler.h"

namespace quintrel {

// A clock that moves only when told to. Date and uptime advance together.
class ManualClock : public Clock {
 public:
  explicit ManualClock(Date start = Date{}) : start_(start) {}

  Date now() const override;
  std::uint64_t uptimeMilliseconds() const override;

  void advance(Duration by);
  void setDate(Date date);
  // Time advanced so far, in seconds.
  double elapsed() const { return elapsed_.load(std::memory_order_relaxed); }

 private:
  std::atomic<Date> start_;
  std::atomic<double> elapsed_{0.0};
};

}  // namespace quintrel
