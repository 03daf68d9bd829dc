#pragma once

#include <QRect>

#include "base/Geometry.h"

namespace quintrel {

// The program's global coordinates (origin at the bottom left of the first screen, y upwards)
// against Qt's (origin at the top left of the virtual desktop, y downwards).
class QtScreenSpace {
 public:
  static QRect toQt(const Rect& rect);
  static Rect fromQt(const QRect& rect);
};

}  // namespace quintrel
