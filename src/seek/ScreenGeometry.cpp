#include "seek/ScreenGeometry.h"

namespace quintrel {

Rect windowServerToGlobal(const Rect& r, double firstScreenMaxY) {
  return Rect(r.x(), firstScreenMaxY - r.maxY(), r.width(), r.height());
}

Rect globalToScreen(const Rect& r, const Screen& screen) {
  return Rect(r.x() - screen.frame.minX(), r.y() - screen.frame.minY(), r.width(), r.height());
}

bool containsRect(const Rect& outer, const Rect& inner) {
  if (outer.isNull() || inner.isNull()) return false;
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
         inner.maxY() <= outer.maxY();
}

std::optional<Screen> screenShowing(const Rect& window, const std::vector<Screen>& screens,
                                    const std::optional<Screen>& main) {
  for (const Screen& s : screens) {
    if (containsRect(s.frame, window)) return s;
  }
  const double area = window.width() * window.height();
  std::optional<Screen> best;
  double bestShare = 0;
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
