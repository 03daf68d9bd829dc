#pragma once

#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "ports/Screens.h"
#include "seek/BgraImage.h"

namespace quintrel {

// One captured picture. The image is shared, not copied, as the shot travels between queues.
struct ScreenShot {
  std::shared_ptr<const BgraImage> image;  // device pixels
  Screen screen;
  // Absent for a whole display; for a front-window picture the window's bounds in
  // window-server coordinates (top-left origin of the first screen, y downwards).
  std::optional<Rect> rect;
  // Where the user is looking, in picture pixels (origin top-left), read first: the front
  // window's part of the picture and the pointer.
  std::optional<Rect> focus;
  std::optional<Point> pointer;
};

}  // namespace quintrel
