/*
 * Collects a frame's distinct touches and sums their phase weights; one began, one moved and one
 * ended give 0x111.
 */
#include "touch/TouchEvent.h"

#include <algorithm>

#include "touch/TouchPhase.h"

namespace quintrel {

bool TouchEvent::insert(Touch touch) {
  // The first of two equal touches stays, even if their raw phases differ.
  if (std::find(touches.begin(), touches.end(), touch) != touches.end()) return false;
  touches.push_back(std::move(touch));
  return true;
}

std::int64_t TouchEvent::phaseCounter(const std::vector<int>& phases) {
  std::int64_t counter = 0;
  for (int phase : phases) counter += TouchPhase::counterWeight(phase);
  return counter;
}

}  // namespace quintrel
