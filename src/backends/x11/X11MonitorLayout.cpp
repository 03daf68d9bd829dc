/*
 * Converts between X root pixels and the scaled coordinates used elsewhere. The constructor does
 * the work once: it fixes the first screen's corner as origin and builds the screen list. The
 * conversions afterwards only read that origin and scale, so a changed monitor setup needs a new
 * object.
 */
#include "backends/x11/X11MonitorLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quintrel {

X11MonitorLayout::X11MonitorLayout(std::vector<X11Monitor> monitors, double scale)
    : monitors_(std::move(monitors)), scale_(scale > 0 ? scale : 1.0) {
  if (monitors_.empty()) return;
  auto primary = std::find_if(monitors_.begin(), monitors_.end(), [](const X11Monitor& m) { return m.primary; });
  const std::size_t first = primary == monitors_.end() ? 0 : static_cast<std::size_t>(primary - monitors_.begin());
  originX_ = monitors_[first].x;
  originY_ = monitors_[first].y;
  const double firstHeight = monitors_[first].height / scale_;

  // The first screen leads; the others keep their listed order.
  std::vector<std::size_t> order{first};
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    if (i != first) order.push_back(i);
  }
  for (std::size_t i : order) {
    const X11Monitor& m = monitors_[i];
    Screen screen;
    screen.id = std::hash<std::string>{}(m.name);
    // With scale 2, a 2560x1440 first monitor at (0, 0) and a 1920x1080 one at (2560, 0), the
    // second gets x 1280, height 540 and y 720 - 0 - 540 = 180.
    const double x = (m.x - originX_) / scale_;
    const double top = (m.y - originY_) / scale_;
    const double height = m.height / scale_;
    // Window-server y grows downwards from the first screen's top; global y upwards from its
    // bottom.
    screen.frame = Rect(x, firstHeight - top - height, m.width / scale_, height);
    screen.visibleFrame = screen.frame;
    screen.backingScaleFactor = scale_;
    // Uses the index in monitors_, not in screens_, because monitor() looks up there.
    screen.screenNumber = static_cast<std::int64_t>(i + 1);
    screens_.push_back(screen);
  }
}

std::optional<X11Monitor> X11MonitorLayout::monitor(std::uint32_t displayNumber) const {
  if (displayNumber == 0 || displayNumber > monitors_.size()) return std::nullopt;
  return monitors_[displayNumber - 1];
}

X11Monitor X11MonitorLayout::rootRect(const Rect& r) const {
  // At scale 1.5 and origin 0, x from 1 to 3 becomes 1.5 to 4.5, widened to 1 to 5.
  const int left = static_cast<int>(std::floor(originX_ + r.minX() * scale_));
  const int top = static_cast<int>(std::floor(originY_ + r.minY() * scale_));
  const int right = static_cast<int>(std::ceil(originX_ + r.maxX() * scale_));
  const int bottom = static_cast<int>(std::ceil(originY_ + r.maxY() * scale_));
  return X11Monitor{"", left, top, std::max(0, right - left), std::max(0, bottom - top), false};
}

Point X11MonitorLayout::windowServerPoint(double rootX, double rootY) const {
  return Point{(rootX - originX_) / scale_, (rootY - originY_) / scale_};
}

Point X11MonitorLayout::rootPoint(Point p) const {
  return Point{originX_ + p.x * scale_, originY_ + p.y * scale_};
}

}  // namespace quintrel
