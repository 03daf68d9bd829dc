#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/MultitouchFramework.h"

namespace quintrel {

// One absolute axis of an evdev device, as EVIOCGABS (or a recording's "A:" line) gives it.
struct AbsAxis {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t resolution = 0;  // units per millimetre; 0 when the device does not say

  std::int32_t range() const { return maximum - minimum; }
};

// What a touchpad's multitouch frames are decoded with: its slots and the axes of protocol B.
// Positions and contact sizes are in the device's units; the frames the core reads are in
// normalised units, hundredths of a millimetre (the sensor units) and millimetres (contact
// axes), so everything here is converted once, at the start.
struct TouchpadAxes {
  std::int32_t slots = 0;  // ABS_MT_SLOT maximum + 1
  AbsAxis x;               // ABS_MT_POSITION_X
  AbsAxis y;               // ABS_MT_POSITION_Y
  std::optional<AbsAxis> pressure;    // ABS_MT_PRESSURE
  std::optional<AbsAxis> touchMajor;  // ABS_MT_TOUCH_MAJOR
  std::optional<AbsAxis> touchMinor;  // ABS_MT_TOUCH_MINOR
  std::optional<AbsAxis> distance;    // ABS_MT_DISTANCE: above 0 the finger hovers
  bool hasTouchButton = false;        // BTN_TOUCH: 0 means no contact touches yet

  // An error naming what is missing or wrong (no slots, an empty position range), or empty.
  std::string problem() const;

  // Sensor size in hundredths of a millimetre. A device that gives no resolution is taken to
  // be 100 mm wide, with the height in the proportion of its ranges.
  SensorSize sensorSize() const;
};

}  // namespace quintrel
