#pragma once

#include <functional>
#include <vector>

#include "ports/OverlayWindows.h"

namespace quintrel {

// An overlay window in memory: records its style, frame and the last drawing, and tells an
// optional observer about every draw and the closing.
class SimOverlaySurface : public OverlaySurface {
 public:
  SimOverlaySurface(OverlayWindowStyle style, std::function<void(const SimOverlaySurface&)> onDraw)
      : style_(std::move(style)), onDraw_(std::move(onDraw)) {}

  void setFrame(const Rect& frame) override { frame_ = frame; }
  void orderFront() override { visible_ = true; }
  void draw(const std::vector<OverlayPrimitive>& primitives) override {
    drawing_ = primitives;
    ++draws_;
    if (onDraw_) onDraw_(*this);
  }
  void close() override {
    visible_ = false;
    closed_ = true;
    if (onDraw_) onDraw_(*this);
  }

  const OverlayWindowStyle& style() const { return style_; }
  const Rect& frame() const { return frame_; }
  bool isVisible() const { return visible_; }
  bool isClosed() const { return closed_; }
  const std::vector<OverlayPrimitive>& drawing() const { return drawing_; }
  int draws() const { return draws_; }

 private:
  OverlayWindowStyle style_;
  std::function<void(const SimOverlaySurface&)> onDraw_;
  Rect frame_;
  bool visible_ = false;
  bool closed_ = false;
  std::vector<OverlayPrimitive> drawing_;
  int draws_ = 0;
};

}  // namespace quintrel
