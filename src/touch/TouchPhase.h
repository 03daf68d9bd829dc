#pragma once

#include <cstdint>

namespace quintrel {

// Phase values of a touch, those of the window system's touch phases.
namespace TouchPhase {
inline constexpr int none = 0;  // not reported
inline constexpr int began = 1;
inline constexpr int moved = 2;
inline constexpr int stationary = 4;
inline constexpr int ended = 8;

// Weight of one phase in a frame's phase counter: +1 began, +0x10 moved or stationary,
// +0x100 ended, nothing otherwise.
constexpr std::int64_t counterWeight(int phase) {
  switch (phase) {
    case began: return 0x1;
    case moved:
    case stationary: return 0x10;
    case ended: return 0x100;
    default: return 0;
  }
}
}  // namespace TouchPhase

}  // namespace quintrel
