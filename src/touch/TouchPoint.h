/*
 * A coordinate pair that compares exactly, without any tolerance.
 */
#pragma once

namespace quintrel {

struct TouchPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};

}  // namespace quintrel
