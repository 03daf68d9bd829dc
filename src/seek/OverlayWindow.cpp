/*
 * Ties a surface to its view; close drops the pending settle and closes the surface once, however
 * often it is called.
 */
#include "seek/OverlayWindow.h"

namespace quintrel {

OverlayWindow::OverlayWindow(std::unique_ptr<OverlaySurface> surface, Scheduler& mainQueue)
    : surface_(std::move(surface)), view_(*surface_, mainQueue) {}

OverlayWindow::~OverlayWindow() { close(); }

void OverlayWindow::close() {
  view_.cancelSettle();
  if (closed_) return;
  closed_ = true;
  surface_->close();
}

}  // namespace quintrel
