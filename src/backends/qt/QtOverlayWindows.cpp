/*
 * Checks for a compositor each time a window is made; the window keeps that answer for its whole
 * life.
 */
#include "backends/qt/QtOverlayWindows.h"

#include "backends/qt/QtOverlaySurface.h"
#include "backends/qt/X11Compositor.h"

namespace quintrel {

std::unique_ptr<OverlaySurface> QtOverlayWindows::makeWindow(const OverlayWindowStyle& style) {
  return std::make_unique<QtOverlaySurface>(style, X11Compositor::isRunning());
}

}  // namespace quintrel
