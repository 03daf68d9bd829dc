#include "base/ManualClock.h"

#include <cmath>

#include "base/Precondition.h"

namespace quintrel {

Date ManualClock::now() const {
  return Date{start_.load().secondsSinceReferenceDate + elapsed()};
}

std::uint64_t ManualClock::uptimeMilliseconds() const {
  return static_cast<std::uint64_t>(std::llround(elapsed() * 1000.0));
}

void ManualClock::advance(Duration by) {
  QUINTREL_PRECONDITION(by.count() >= 0, "a clock cannot run backwards");
  elapsed_.store(elapsed() + by.count(), std::memory_order_relaxed);
}

void ManualClock::setDate(Date date) { start_.store(Date{date.secondsSinceReferenceDate - elapsed()}); }

}  // namespace quintrel
