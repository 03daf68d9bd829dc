/*
 * Answers questions about the windows, the pointer and the modifier keys of an X display, over a
 * connection of its own. Public methods lock mutex_ around their X calls, and the helpers ending
 * in Locked expect it to be held already. A window query first gets the ids in front-to-back order
 * from windowsLocked(), then turns each into a description with describeLocked(). Positions arrive
 * in root coordinates and pass through the layout of screens_ to become window-server points;
 * warpPointer() goes the other way.
 */
#include "backends/x11/X11WindowServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "backends/x11/X11PropertyReads.h"
#include "backends/x11/X11Screens.h"
#include "backends/x11/X11WindowProperties.h"

namespace quintrel {

// An empty name becomes a null pointer, which makes Xlib use the DISPLAY environment variable. The
// object keeps a reference to `screens`, which must therefore outlive it.
std::unique_ptr<X11WindowServer> X11WindowServer::open(const std::string& displayName, X11Screens& screens,
                                                       std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for the window list";
    return nullptr;
  }
  return std::unique_ptr<X11WindowServer>(new X11WindowServer(display, screens));
}

X11WindowServer::X11WindowServer(Display* display, X11Screens& screens) : display_(display), screens_(screens) {}

X11WindowServer::~X11WindowServer() { XCloseDisplay(display_); }

// Both sources end up front-most first, the order windowNumberAt() relies on to find the topmost
// window.
std::vector<unsigned long> X11WindowServer::windowsLocked() {
  const Window root = DefaultRootWindow(display_);
  std::vector<unsigned long> stacking = windowPropertyLongs(display_, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (!stacking.empty()) return frontMostFirst(stacking);
  // No window manager: the root's children, bottom-most first, that are mapped.
  Window rootReturn = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<unsigned long> mapped;
  if (XQueryTree(display_, root, &rootReturn, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      // IsViewable leaves out windows that are unmapped or have an unmapped ancestor; InputOutput
      // leaves out input-only windows, which draw nothing.
      if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
          attributes.c_class == InputOutput) {
        mapped.push_back(children[i]);
      }
    }
    if (children) XFree(children);
  }
  return frontMostFirst(mapped);
}

std::optional<WindowDescription> X11WindowServer::describeLocked(unsigned long window) {
  XWindowAttributes attributes;
  Window child = None;
  int x = 0, y = 0;
  // The attributes give x and y relative to the parent, which may be a window manager's frame, so
  // the client's corner (0, 0) is translated to the root instead.
  if (!XGetWindowAttributes(display_, window, &attributes) ||
      !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  const X11MonitorLayout layout = screens_.layout();
  std::vector<long> extents;
  // The cast back to signed lets frameWithExtents() recognise negative extents and ignore them.
  for (unsigned long v : windowPropertyLongs(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL)) extents.push_back(static_cast<long>(v));
  // An 800x600 client at (100, 100) with extents 2, 2, 30, 2 gives a frame at (98, 70) of 804x632;
  // at scale 2 its size becomes 402x316 points.
  const Rect frame = frameWithExtents(Rect(x, y, attributes.width, attributes.height), extents);
  const Point corner = layout.windowServerPoint(frame.x(), frame.y());

  WindowDescription description;
  description.number = static_cast<std::uint32_t>(window);
  description.layer = windowLayer(display_, window);
  description.bounds = Rect(corner.x, corner.y, frame.width() / layout.scale(), frame.height() / layout.scale());
  const std::vector<unsigned long> pid = windowPropertyLongs(display_, window, "_NET_WM_PID", XA_CARDINAL);
  if (pid.size() == 1) description.ownerPid = static_cast<std::int32_t>(pid[0]);
  if (auto windowClass = windowPropertyBytes(display_, window, "WM_CLASS", XA_STRING)) {
    if (auto parsed = parseWindowClass(*windowClass)) description.ownerName = parsed->className;
  }
  return description;
}

std::vector<WindowDescription> X11WindowServer::onScreenWindows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowDescription> windows;
  for (unsigned long window : windowsLocked()) {
    if (auto description = describeLocked(window)) windows.push_back(*description);
  }
  return windows;
}

// The result follows the stacking order, not the order of `numbers`; a number that is not in the
// window list is left out, and a repeated one yields one description.
std::vector<WindowDescription> X11WindowServer::describeWindows(const std::vector<std::uint32_t>& numbers) {
  std::lock_guard lock(mutex_);
  std::vector<WindowDescription> windows;
  for (unsigned long window : windowsLocked()) {
    if (std::find(numbers.begin(), numbers.end(), static_cast<std::uint32_t>(window)) == numbers.end()) continue;
    if (auto description = describeLocked(window)) windows.push_back(*description);
  }
  return windows;
}

// Takes no lock itself: onScreenWindows() locks mutex_, which is not recursive, so holding it here
// would deadlock.
std::optional<std::uint32_t> X11WindowServer::windowNumberAt(Point point) {
  for (const WindowDescription& window : onScreenWindows()) {
    if (window.bounds && window.bounds->contains(point)) return window.number;
  }
  return std::nullopt;
}

std::optional<Point> X11WindowServer::pointerLocation() {
  std::lock_guard lock(mutex_);
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    return std::nullopt;
  }
  return screens_.layout().windowServerPoint(rootX, rootY);
}

void X11WindowServer::warpPointer(Point point) {
  const Point root = screens_.layout().rootPoint(point);
  std::lock_guard lock(mutex_);
  // With no source window the move is unconditional, and with the root as destination the
  // coordinates are absolute. Adding 0.5 rounds to the nearest pixel: 99.6 becomes 100.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, static_cast<int>(root.x + 0.5),
               static_cast<int>(root.y + 0.5));
  // Waits until the server has handled the warp, which would otherwise sit in Xlib's output
  // buffer.
  XSync(display_, False);
}

// The pointer query also reports the key and button state. A failed query reads the same as no
// modifier held.
EventFlags X11WindowServer::modifierFlags() {
  std::lock_guard lock(mutex_);
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask)) return 0;
  return eventFlagsFromXState(mask);
}

}  // namespace quintrel
