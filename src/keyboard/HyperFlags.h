#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "keyboard/EventFlags.h"

namespace quintrel {

class Defaults;

// The Hyper and Meh flag sets. Hyper is read from the setting `hyperFlags` on first use (0 means
// the default set) and afterwards changes only through setShiftIncluded, which writes it back.
// Read on the tap thread, written on the main thread.
class HyperFlags {
 public:
  static constexpr EventFlags meh = EventFlag::meh;

  explicit HyperFlags(Defaults& defaults);
  HyperFlags(const HyperFlags&) = delete;
  HyperFlags& operator=(const HyperFlags&) = delete;

  EventFlags hyper() const;
  // Adds Shift to or removes it from Hyper and stores the result in `hyperFlags`.
  void setShiftIncluded(bool included);

  // The Hyper set a stored `hyperFlags` value stands for. Negative values lie outside the
  // setting's range and read as the default set, like 0.
  static EventFlags hyperFromSetting(std::int64_t stored);

 private:
  void loadOnce() const;

  Defaults& defaults_;
  mutable std::once_flag loaded_;
  mutable std::atomic<EventFlags> hyper_{0};
};

}  // namespace quintrel
