#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "keyboard/InputEvent.h"
#include "touch/DeviceType.h"
#include "touch/Touch.h"

namespace quintrel {

// One frame of one device: the touches that survived filtering, with the counters and flags
// the recognizers and the viewer read.
struct TouchEvent {
  // A set by Touch equality, kept in frame order so that every run reads the same.
  std::vector<Touch> touches;
  double timestamp = 0;
  std::int64_t phaseHex = 0;
  std::int64_t rawPhaseHex = 0;
  std::map<std::int64_t, double> touchBeginTimestamps;
  bool gestureEnded = false;
  bool gestureMoved = false;
  std::int64_t deviceId = 0;
  std::optional<DeviceType> deviceType;
  std::int64_t touchCount = 0;
  // The window-system event that carried the touches; none for multitouch frames.
  std::optional<InputEvent> cgEvent;

  // Adds the touch unless an equal one is there; true when added.
  bool insert(Touch touch);

  // The phase counter over a list of phases: +1 began, +0x10 moved or stationary, +0x100
  // ended.
  static std::int64_t phaseCounter(const std::vector<int>& phases);
};

}  // namespace quintrel
