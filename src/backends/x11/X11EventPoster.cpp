/*
 * Turns mouse events into XTest requests on a connection of its own. The make methods only fill in
 * an event; nothing reaches the server until postAtHidLevel translates its type and button,
 * converts its point to root pixels and sends motion and button together under the mutex.
 */
#include "backends/x11/X11EventPoster.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "backends/x11/X11MouseButtons.h"
#include "backends/x11/X11Screens.h"

namespace quintrel {

std::unique_ptr<X11EventPoster> X11EventPoster::open(const std::string& displayName, X11Screens& screens,
                                                     std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for posting events";
    return nullptr;
  }
  int event = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
    XCloseDisplay(display);
    error = "the X display has no XTest extension";
    return nullptr;
  }
  return std::unique_ptr<X11EventPoster>(new X11EventPoster(display, screens));
}

X11EventPoster::X11EventPoster(Display* display, X11Screens& screens)
    : display_(display), screens_(screens) {}

X11EventPoster::~X11EventPoster() { XCloseDisplay(display_); }

InputEvent X11EventPoster::makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) {
  InputEvent event;
  event.type = keyDown ? EventType::keyDown : EventType::keyUp;
  event.keyCode = keyCode;
  return event;
}

InputEvent X11EventPoster::makeMouseEvent(EventType type, double x, double y, std::uint32_t button) {
  InputEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.mouseButton = button;
  return event;
}

void X11EventPoster::postAtHidLevel(const InputEvent& event) {
  const std::optional<X11ButtonAction> action = xButtonAction(event.type, event.mouseButton);
  // An event without a button action is dropped before the pointer moves.
  if (!action) return;
  const Point root = screens_.layout().rootPoint(Point{event.x, event.y});
  std::lock_guard lock(mutex_);
  // Adding 0.5 before the cast rounds to the nearest pixel: 10.4 becomes 10 and 10.5 becomes 11.
  // Screen -1 means the one the pointer is on. The motion goes first so that the button acts at
  // the new place.
  XTestFakeMotionEvent(display_, -1, static_cast<int>(root.x + 0.5), static_cast<int>(root.y + 0.5), CurrentTime);
  // Button 0 stands for a plain move.
  if (action->button != 0) XTestFakeButtonEvent(display_, action->button, action->press ? True : False, CurrentTime);
  // Requests wait in Xlib's buffer; the sync sends them and returns once the server has processed
  // them.
  XSync(display_, False);
}

EventFlags X11EventPoster::currentModifierFlags() const { return 0; }

}  // namespace quintrel
