/*
 * Checks a touchpad's axes and derives its physical size; problem() should be empty before
 * sensorSize() is used, which divides by the x range.
 */
#include "backends/linux/TouchpadAxes.h"

#include <cmath>

namespace quintrel {

namespace {
constexpr double kAssumedWidthMm = 100.0;
}

std::string TouchpadAxes::problem() const {
  if (slots <= 0) return "no multitouch slots (ABS_MT_SLOT)";
  if (x.range() <= 0) return "empty ABS_MT_POSITION_X range";
  if (y.range() <= 0) return "empty ABS_MT_POSITION_Y range";
  return {};
}

SensorSize TouchpadAxes::sensorSize() const {
  double widthMm = kAssumedWidthMm;
  // Ranges of 1000 by 600 without resolution give 100 by 60 mm, returned as 10000 by 6000.
  double heightMm = kAssumedWidthMm * y.range() / x.range();
  if (x.resolution > 0 && y.resolution > 0) {
    widthMm = static_cast<double>(x.range()) / x.resolution;
    heightMm = static_cast<double>(y.range()) / y.resolution;
  }
  return {static_cast<std::int32_t>(std::lround(widthMm * 100)),
          static_cast<std::int32_t>(std::lround(heightMm * 100))};
}

}  // namespace quintrel
