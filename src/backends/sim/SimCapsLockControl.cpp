/*
 * Keeps one flag and reports changes; a write goes through setState, so observer_ hears before
 * writeObserver_.
 */
#include "backends/sim/SimCapsLockControl.h"

namespace quintrel {

std::optional<bool> SimCapsLockControl::readCapsLock() {
  if (unavailable_) return std::nullopt;
  return on_;
}

bool SimCapsLockControl::writeCapsLock(bool on) {
  if (unavailable_) return false;
  ++writes_;
  // Compared before setState, which makes the two equal.
  const bool changed = on_ != on;
  setState(on);
  if (changed && writeObserver_) writeObserver_();
  return true;
}

void SimCapsLockControl::setState(bool on) {
  if (on_ == on) return;
  on_ = on;
  if (observer_) observer_(on);
}

}  // namespace quintrel
