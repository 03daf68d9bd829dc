/*
 * Performs no feedback and only counts requests, atomically, so one thread may pulse while another
 * reads.
 */
#pragma once

#include <atomic>

#include "ports/HapticFeedback.h"

namespace quintrel {

// Counts the pulses performed.
class SimHapticFeedback : public HapticFeedback {
 public:
  void performLevelChange() override { ++pulses_; }
  int pulses() const { return pulses_; }

 private:
  std::atomic<int> pulses_{0};
};

}  // namespace quintrel
