#pragma once

#include <QWidget>
#include <vector>

#include "ports/OverlayWindows.h"

namespace quintrel {

// One overlay window: frameless, above other windows, never focused and never hit by the
// pointer (clicks go to the window below). With a compositor its background is transparent;
// without one the window is cut to the drawn shapes, so the desktop stays visible around them.
class QtOverlaySurface : public QWidget, public OverlaySurface {
 public:
  QtOverlaySurface(const OverlayWindowStyle& style, bool compositing);

  void setFrame(const Rect& frame) override;
  void orderFront() override;
  void draw(const std::vector<OverlayPrimitive>& primitives) override;
  void close() override { hide(); }

  // The region the window is cut to without a compositor, in the widget's own coordinates
  // (y downwards): the lines, and the rims of the highlights, so what they mark stays visible.
  QRegion shapesRegion() const;
  bool isMasked() const { return !compositing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointF toWidget(Point point) const;
  QRectF toWidget(const Rect& rect) const;

  std::vector<OverlayPrimitive> primitives_;
  bool compositing_;
};

}  // namespace quintrel
