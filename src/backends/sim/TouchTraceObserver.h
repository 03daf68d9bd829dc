#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quintrel {

class TraceReplayWorld;
struct TouchEvent;

// Turns what the touch side of a replay did into transcript lines: touch events, Hyper held by
// a gesture, pointer freezes and warps, viewer windows. Looks after every command at what
// changed since the last look. (Log lines and haptic pulses are told as they happen.)
class TouchTraceObserver {
 public:
  // `mark` is where the command's first touch event goes, ahead of what it caused.
  void report(TraceReplayWorld& world, std::size_t mark);

  // "mt 0x200000001000000 1:began 2:moved"; "ws 0x1 none"; ", gesture ended" when it ended.
  static std::string describe(const TouchEvent& event);

 private:
  struct WindowState {
    bool visible = false;
  };

  std::size_t touchEventsSeen_ = 0;
  bool hyper_ = false;
  bool frozen_ = false;
  std::size_t warpsSeen_ = 0;
  std::vector<WindowState> windows_;
  bool viewerActive_ = false;
};

}  // namespace quintrel
