#pragma once

#include <cstdint>
#include <optional>

#include "base/Geometry.h"
#include "seek/BgraImage.h"

namespace quintrel {

// Pictures of what a display shows, in device pixels. Absent when the display cannot be
// captured (no such display, no permission to record the screen).
class DisplayCapture {
 public:
  virtual ~DisplayCapture() = default;
  virtual std::optional<BgraImage> captureDisplay(std::uint32_t displayNumber) = 0;
  // A rectangle in window-server coordinates (points, top-left origin of the first screen).
  virtual std::optional<BgraImage> captureRect(std::uint32_t displayNumber, Rect rect) = 0;
};

}  // namespace quintrel
