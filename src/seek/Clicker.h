#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/Clock.h"
#include "base/Geometry.h"
#include "base/Runtime.h"
#include "keyboard/ButtonStage.h"
#include "keyboard/EventFlags.h"
#include "ports/EventPoster.h"
#include "ports/WindowServer.h"
#include "seek/ClickType.h"

namespace quintrel {

// Synthesises mouse clicks from the program's private event source, posted at the HID level.
// Clicks at the same point less than two seconds apart form a series (click state 2, 3, ...),
// as a real double click would. Main thread only.
class Clicker {
 public:
  // Seconds within which two clicks at one point count as a series.
  static constexpr double kDoubleClickInterval = 2.0;

  struct ClickEvent {
    Date timestamp;
    std::int64_t clickNumber = 0;
    Point loc;
  };

  Clicker(Runtime& runtime, EventPoster& poster, WindowServer& windowServer);

  // One click of a type (double and triple go to postMultiClick). With ignoreFlags the events
  // carry no flags; with useCurrentLocation they go to where the pointer is now (nothing is
  // posted when that cannot be read). Locations are top-left origin.
  void postClick(ClickType type, ButtonStage stage, EventFlags flags, bool ignoreFlags, Point location,
                 bool useCurrentLocation);
  // A series of left clicks with click states 1, 2 (and 3 for triple), posted at once.
  void postMultiClick(ClickType type, ButtonStage stage, EventFlags flags, bool ignoreFlags, Point location,
                      bool useCurrentLocation);

  const std::unordered_map<ClickType, ClickEvent>& lastDown() const { return lastDown_; }
  const std::unordered_map<ClickType, ClickEvent>& lastUp() const { return lastUp_; }

 private:
  void post(EventType type, Point location, std::uint32_t button, std::int64_t clickState, EventFlags flags,
            bool ignoreFlags);
  bool isRecent(const ClickEvent& event) const;

  Runtime& runtime_;
  EventPoster& poster_;
  WindowServer& windowServer_;
  std::unordered_map<ClickType, ClickEvent> lastDown_;
  std::unordered_map<ClickType, ClickEvent> lastUp_;
};

}  // namespace quintrel
