#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "touch/TouchEvent.h"
#include "touch/WindowGestureEvent.h"

namespace quintrel {

class Defaults;

// Builds touch events from the window system's gesture events, rejecting a thumb resting on
// the bottom edge. Used on the event-tap thread only.
class NSTouchTracker {
 public:
  explicit NSTouchTracker(Defaults& defaults);

  // Always an event; its touch set may be empty.
  TouchEvent makeTouchEvent(const WindowGestureEvent& gestureEvent);

  // The id a touch identity is known by.
  static std::int64_t touchId(std::uint64_t identity);

 private:
  std::optional<Touch> makeTouch(const WindowGestureEvent::Touch& touch, std::size_t count,
                                 double timestamp);

  bool disablePalmRejection_;
  std::map<std::int64_t, double> touchBeginTimestamps_;
  // Kept for symmetry with the multitouch tracker; the window system's own palm rejection
  // makes them unnecessary here.
  std::set<std::int64_t> restingPalm_;
  std::set<std::int64_t> restingTopThumb_;
  std::set<std::int64_t> restingBottomThumb_;
};

}  // namespace quintrel
