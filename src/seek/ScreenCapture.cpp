/*
 * Takes pictures by two routes and wraps them as shots. The whole-display route reads the windows,
 * pointer and screens once on the calling thread, then queues a task per screen that works from
 * those copies. The front-window route does its work before returning. Both turn window-server
 * positions into picture pixels, so that the reader of a shot needs no knowledge of the desktop's
 * layout.
 */
#include "seek/ScreenCapture.h"

#include "accessibility/AccessibilityElement.h"
#include "seek/ScreenGeometry.h"

namespace quintrel {

ScreenCapture::ScreenCapture(Runtime& runtime, DisplayCapture& displays, Screens& screens,
                             AccessibilityServices& accessibility)
    : runtime_(runtime), displays_(displays), screens_(screens), accessibility_(accessibility) {}

namespace {

// A window-server rectangle in the pixels of a picture of `pictured` (window-server
// coordinates), origin top-left.
Rect inPicture(const Rect& windowServer, const Rect& pictured, const BgraImage& picture) {
  // Picture pixels per unit of the rectangle: a picture 2880 wide of a display 1440 wide gives 2,
  // so a window 100 from the left edge starts at pixel 200. The pictured rectangle must not have
  // zero width or height.
  const double sx = picture.width() / pictured.width();
  const double sy = picture.height() / pictured.height();
  return Rect((windowServer.minX() - pictured.minX()) * sx, (windowServer.minY() - pictured.minY()) * sy,
              windowServer.width() * sx, windowServer.height() * sy);
}

}  // namespace

void ScreenCapture::capture(const std::vector<Screen>& screens, Completion completion) {
  if (screens.empty()) return;
  // Where the user looks is read first: the front window and the pointer.
  const std::vector<CGWindowInfo> windows = AccessibilityElement::onScreenWindows(accessibility_);
  const std::optional<Rect> front = windows.empty() ? std::nullopt : std::optional<Rect>(windows.front().rect);
  const std::optional<Point> pointer = accessibility_.windowServer().pointerLocation();
  const std::vector<Screen> all = screens_.screens();
  // The first screen's top edge is where window-server y starts. With it at 900, a screen above
  // spanning 900 to 1980 begins at 900 - 1980 = -1080.
  const double top = all.empty() ? 0.0 : all.front().frame.maxY();
  for (const Screen& screen : screens) {
    // The task may run after this call has returned, so it takes copies of the locals; this object
    // itself has to outlive it.
    runtime_.globalQueue().async([this, screen, completion, front, pointer, top] {
      auto picture = displays_.captureDisplay(screen.displayNumber());
      if (!picture) return;
      ScreenShot shot{nullptr, screen, std::nullopt, std::nullopt, std::nullopt};
      // Keeps the scaling from dividing by zero. The shot is still delivered, just without focus
      // and pointer.
      if (!picture->empty() && !screen.frame.isEmpty()) {
        // The display's place in window-server coordinates.
        const Rect pictured(screen.frame.minX(), top - screen.frame.maxY(), screen.frame.width(), screen.frame.height());
        if (front) shot.focus = inPicture(*front, pictured, *picture);
        // Not clipped: for a pointer on another display the point lies outside this picture.
        if (pointer) shot.pointer = inPicture(Rect(pointer->x, pointer->y, 0, 0), pictured, *picture).origin;
      }
      // Moves the pixels out, so it has to follow the scaling, which still asks the picture for
      // its size.
      shot.image = std::make_shared<const BgraImage>(std::move(*picture));
      completion(shot);
    });
  }
}

void ScreenCapture::captureFrontWindow(const Completion& deliver) {
  const std::vector<CGWindowInfo> windows = AccessibilityElement::onScreenWindows(accessibility_);
  if (windows.empty()) return;
  const Rect windowRect = windows.front().rect;
  // Photographed from the display that shows it, which need not be the main one.
  const std::vector<Screen> screens = screens_.screens();
  // Choosing the screen needs the flipped, global rectangle; the capture below takes the
  // window-server one as it is.
  const auto screen =
      screenShowing(windowServerToGlobal(windowRect, screens), screens, screens_.mainScreen());
  if (!screen) return;
  auto picture = displays_.captureRect(screen->displayNumber(), windowRect);
  if (!picture) return;
  // No focus is set, as the whole picture is the window.
  ScreenShot shot{nullptr, *screen, windowRect, std::nullopt, std::nullopt};
  if (const auto pointer = accessibility_.windowServer().pointerLocation(); pointer && !picture->empty()) {
    shot.pointer = inPicture(Rect(pointer->x, pointer->y, 0, 0), windowRect, *picture).origin;
  }
  shot.image = std::make_shared<const BgraImage>(std::move(*picture));
  deliver(shot);
}

}  // namespace quintrel
