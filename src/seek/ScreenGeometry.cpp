/*
 * Moves rectangles between the coordinate spaces by shifting and flipping them, without scaling,
 * and picks the screen a rectangle belongs to. The picking expects global coordinates, so a
 * window-server rectangle has to be converted first.
 */
#include "seek/ScreenGeometry.h"

namespace quintrel {

Rect windowServerToGlobal(const Rect& r, const std::vector<Screen>& screens) {
  const double firstScreenMaxY = screens.empty() ? 0.0 : screens.front().frame.maxY();
  // The bottom edge becomes the origin: with a first screen 900 high, y 100 and height 50 give 900
  // - 150 = 750.
  return Rect(r.x(), firstScreenMaxY - r.maxY(), r.width(), r.height());
}

Rect globalToScreen(const Rect& r, const Screen& screen) {
  return Rect(r.x() - screen.frame.minX(), r.y() - screen.frame.minY(), r.width(), r.height());
}

std::optional<Screen> screenShowing(const Rect& window, const std::vector<Screen>& screens,
                                    const std::optional<Screen>& main) {
  for (const Screen& s : screens) {
    if (s.frame.contains(window)) return s;
  }
  const double area = window.width() * window.height();
  std::optional<Screen> best;
  double bestShare = 0;
  // A rectangle without area has no share to measure and would divide by zero.
  if (area > 0) {
    for (const Screen& s : screens) {
      const Rect common = s.frame.intersection(window);
      if (common.isNull()) continue;
      const double share = common.width() * common.height() / area;
      if (share > bestShare) {
        bestShare = share;
        best = s;
      }
    }
  }
  return best ? best : main;
}

}  // namespace quintrel
