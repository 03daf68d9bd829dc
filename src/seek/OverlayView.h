#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "base/Scheduler.h"
#include "ports/OverlayWindows.h"

namespace quintrel {

// What one overlay window shows: the unselected matches in yellow, the selected one in green
// with a line to the entry bar. A new selection is drawn 2 points larger first and settles to
// its size 100 ms later, a short pulse that shows where it moved. Main thread only.
class OverlayView {
 public:
  static constexpr Duration kSettleDelay{0.1};
  static constexpr double kPulseGrowth = 2;

  OverlayView(OverlaySurface& surface, Scheduler& mainQueue);
  ~OverlayView();
  OverlayView(const OverlayView&) = delete;
  OverlayView& operator=(const OverlayView&) = delete;

  // Screen-local rectangles of the unselected matches.
  const std::vector<Rect>& rects() const { return rects_; }
  // The selected match's rectangle as drawn now.
  const std::optional<Rect>& rect() const { return rect_; }
  // Where the line to the selected match starts, on the entry bar's edge.
  const std::optional<Point>& originPoint() const { return originPoint_; }

  // All in the window's own coordinates: the matches' rectangles and the entry bar's frame,
  // which OverlayUI brings there from global coordinates.
  void update(std::vector<Rect> rects, std::optional<Rect> selected,
              std::optional<Rect> entryBarFrame);
  // Draws nothing until the next update; the origin point is kept.
  void hideMatches();
  // Drops a pending settle; the window is going away.
  void cancelSettle();

  // The drawing steps for the current state, in order.
  std::vector<OverlayPrimitive> drawing() const;
  // The point on the bar's edge nearest the selection's side.
  static Point originPoint(const Rect& bar, const Rect& selected);

 private:
  void redraw();

  OverlaySurface& surface_;
  Scheduler& mainQueue_;
  std::vector<Rect> rects_;
  std::optional<Rect> rect_;
  std::optional<Point> originPoint_;
  WorkItemHandle settle_;
};

}  // namespace quintrel
