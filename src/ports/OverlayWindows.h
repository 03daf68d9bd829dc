#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace quintrel {

// The toolkit's system colours the overlay draws with.
enum class OverlayColor { systemYellow, systemGreen };

// One drawing step, in the window's own coordinates (points, origin bottom-left).
struct OverlayPrimitive {
  enum class Kind { fillRoundedRect, strokeLine };
  Kind kind = Kind::fillRoundedRect;
  OverlayColor color = OverlayColor::systemYellow;
  Rect rect;                 // fillRoundedRect
  double cornerRadius = 0;   // fillRoundedRect, both radii
  Point from;                // strokeLine
  Point to;
  double lineWidth = 0;      // strokeLine
  bool operator==(const OverlayPrimitive&) const = default;
};

// How an overlay window is made: a transparent, click-through window that floats above
// normal windows (the status-window level), casts no shadow, stays off the window list and
// may cover the menu bar and the dock.
struct OverlayWindowStyle {
  std::string title = "Overlay";
  int level = 25;
  // The whole window's opacity; everything drawn is this translucent.
  double alpha = 1.0;
};

// One overlay window of the toolkit. Main thread only.
class OverlaySurface {
 public:
  virtual ~OverlaySurface() = default;
  // Global coordinates, origin bottom-left of the first screen; not constrained to the
  // screen's visible area.
  virtual void setFrame(const Rect& frame) = 0;
  // Shows the window above others without making it key.
  virtual void orderFront() = 0;
  // Replaces what the window shows with these steps, drawn in order.
  virtual void draw(const std::vector<OverlayPrimitive>& primitives) = 0;
  virtual void close() = 0;
};

// Makes overlay windows.
class OverlayWindows {
 public:
  virtual ~OverlayWindows() = default;
  virtual std::unique_ptr<OverlaySurface> makeWindow(const OverlayWindowStyle& style) = 0;
};

}  // namespace quintrel
