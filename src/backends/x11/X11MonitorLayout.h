#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "ports/Screens.h"

namespace quintrel {

// One monitor as XRandR reports it: a rectangle of the root window in pixels (origin top
// left, y downwards; a monitor left of or above the primary one has negative coordinates).
struct X11Monitor {
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool primary = false;
};

// The monitors in the core's terms. The first screen is the primary monitor (else the first
// listed); frames are in points (pixels / scale) in global window space: origin at the first
// screen's bottom left, y upwards. Each screen's display number is its monitor's place in
// the list XRandR gave, from 1, so a capture can find the monitor again; its id is stable
// while the monitor keeps its name.
class X11MonitorLayout {
 public:
  X11MonitorLayout(std::vector<X11Monitor> monitors, double scale);

  const std::vector<Screen>& screens() const { return screens_; }
  // The monitor a display number names; absent when there is none such.
  std::optional<X11Monitor> monitor(std::uint32_t displayNumber) const;
  // A window-server rectangle (points, origin at the first screen's top left, y downwards)
  // in root-window pixels, rounded outwards.
  X11Monitor rootRect(const Rect& windowServerRect) const;
  // A root-window pixel point in window-server points.
  Point windowServerPoint(double rootX, double rootY) const;
  // A window-server point in root-window pixels.
  Point rootPoint(Point windowServer) const;

  double scale() const { return scale_; }

 private:
  std::vector<X11Monitor> monitors_;
  double scale_;
  int originX_ = 0;  // the first screen's top left, in root pixels
  int originY_ = 0;
  std::vector<Screen> screens_;
};

}  // namespace quintrel
