/*
 * Holds the Hyper flag set in an atomic that is filled from the setting on first use, so later
 * reads need no settings lookup.
 */
#include "keyboard/HyperFlags.h"

#include "settings/Defaults.h"

namespace quintrel {

HyperFlags::HyperFlags(Defaults& defaults) : defaults_(defaults) {}

EventFlags HyperFlags::hyperFromSetting(std::int64_t stored) {
  if (stored <= 0) return EventFlag::defaultHyper;
  return static_cast<EventFlags>(stored);
}

void HyperFlags::loadOnce() const {
  std::call_once(loaded_, [this] {
    hyper_.store(hyperFromSetting(static_cast<std::int64_t>(defaults_.hyperFlags().value())),
                 std::memory_order_relaxed);
  });
}

EventFlags HyperFlags::hyper() const {
  loadOnce();
  return hyper_.load(std::memory_order_relaxed);
}

void HyperFlags::setShiftIncluded(bool included) {
  // Loads first, so that a later first call to hyper() cannot replace this change with a newly
  // read setting.
  loadOnce();
  EventFlags flags = hyper_.load(std::memory_order_relaxed);
  flags = included ? (flags | EventFlag::shift) : (flags & ~EventFlag::shift);
  hyper_.store(flags, std::memory_order_relaxed);
  defaults_.hyperFlags().set(static_cast<std::int64_t>(flags));
}

}  // namespace quintrel
