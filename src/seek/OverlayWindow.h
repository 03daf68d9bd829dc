/*
 * Ties one platform surface to the view that belongs to it, owning both, and hands frame and
 * ordering calls straight on to the surface.
 */
#pragma once

#include <memory>

#include "base/Geometry.h"
#include "base/Scheduler.h"
#include "ports/OverlayWindows.h"
#include "seek/OverlayView.h"

namespace quintrel {

// One screen's overlay: a click-through window covering the whole screen, with its view.
class OverlayWindow {
 public:
  OverlayWindow(std::unique_ptr<OverlaySurface> surface, Scheduler& mainQueue);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  OverlayView& view() { return view_; }
  const OverlayView& view() const { return view_; }
  OverlaySurface& surface() { return *surface_; }

  void setFrame(const Rect& frame) { surface_->setFrame(frame); }
  void orderFront() { surface_->orderFront(); }
  void close();

 private:
  // Declared before view_, so it is built first and destroyed last: the surface is still there
  // while the view goes away.
  std::unique_ptr<OverlaySurface> surface_;
  OverlayView view_;
  bool closed_ = false;
};

}  // namespace quintrel
