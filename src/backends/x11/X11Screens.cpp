/*
 * Reports the monitors of an X display and which one shows the active window. Each query asks the
 * server afresh through layoutLocked(), so no layout is cached here. open() subscribes to RandR
 * changes; the owner watches the descriptor and calls dispatchEvents(), which runs the change
 * handler. mutex_ serializes the queries, the event reading and access to the handler.
 */
#include "backends/x11/X11Screens.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

#include "seek/ScreenGeometry.h"

namespace quintrel {

namespace {

// Xft.dpi / 96: the scale desktops set for high-density displays.
double scaleOf(Display* display) {
  const char* dpi = XGetDefault(display, "Xft", "dpi");
  if (!dpi) return 1.0;
  const double value = std::strtod(dpi, nullptr);
  // 192 gives 2.0. Unparsable text reads as 0 and, like other values out of range, falls back to
  // 1.0.
  return value >= 48 && value <= 960 ? value / 96.0 : 1.0;
}

std::optional<Window> activeWindow(Display* display) {
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<Window> window;
  // The type, format and count are checked before the data is read as a window id. A stored None
  // means that no window is active.
  if (data && type == XA_WINDOW && format == 32 && count == 1) {
    const Window w = *reinterpret_cast<unsigned long*>(data);
    if (w != None) window = w;
  }
  if (data) XFree(data);
  return window;
}

}  // namespace

std::unique_ptr<X11Screens> X11Screens::open(const std::string& displayName, std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    // An empty name makes Xlib use DISPLAY, so the message shows that value.
    const char* env = std::getenv("DISPLAY");
    error = "cannot open the X display '" + (displayName.empty() ? std::string(env ? env : "") : displayName) + "'";
    return nullptr;
  }
  int errorBase = 0;
  int eventBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
    XCloseDisplay(display);
    error = "the X display has no RandR extension";
    return nullptr;
  }
  std::unique_ptr<X11Screens> screens(new X11Screens(display));
  // RandR event numbers are assigned by the server, so dispatchEvents() needs this base to
  // recognize them.
  screens->randrEventBase_ = eventBase;
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  XFlush(display);
  return screens;
}

X11Screens::X11Screens(Display* display) : display_(display) {}

X11Screens::~X11Screens() { XCloseDisplay(display_); }

// The caller must hold mutex_. It is not recursive, so locked code calls this rather than
// layout(). The result has at least one monitor.
X11MonitorLayout X11Screens::layoutLocked() {
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* info = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
  std::vector<X11Monitor> monitors;
  for (int i = 0; i < count; ++i) {
    // The atom lookup may fail; the index then makes a name such as monitor0.
    char* name = XGetAtomName(display_, info[i].name);
    monitors.push_back(X11Monitor{name ? name : "monitor" + std::to_string(i), info[i].x, info[i].y, info[i].width,
                                  info[i].height, info[i].primary != 0});
    if (name) XFree(name);
  }
  if (info) XRRFreeMonitors(info);
  if (monitors.empty()) {
    // No RandR monitors (some virtual servers): the whole root is one screen.
    monitors.push_back(X11Monitor{"screen", 0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                                  DisplayHeight(display_, DefaultScreen(display_)), true});
  }
  return X11MonitorLayout(std::move(monitors), scaleOf(display_));
}

X11MonitorLayout X11Screens::layout() {
  std::lock_guard lock(mutex_);
  return layoutLocked();
}

std::vector<Screen> X11Screens::screens() { return layout().screens(); }

std::optional<Screen> X11Screens::mainScreen() {
  std::lock_guard lock(mutex_);
  const X11MonitorLayout now = layoutLocked();
  const std::vector<Screen>& all = now.screens();
  if (all.empty()) return std::nullopt;
  const std::optional<Window> active = activeWindow(display_);
  if (!active) return all.front();
  XWindowAttributes attributes;
  Window child = None;
  int x = 0, y = 0;
  // The window may close between the two requests. The translation gives its corner in root
  // pixels, since its own x and y are relative to its parent, often a window manager's frame.
  if (!XGetWindowAttributes(display_, *active, &attributes) ||
      !XTranslateCoordinates(display_, *active, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
    return all.front();
  }
  const Point corner = now.windowServerPoint(x, y);
  // Position and size are both brought to points before the frame is flipped to global space, the
  // space of the screens' frames.
  const Rect frame(corner.x, corner.y, attributes.width / now.scale(), attributes.height / now.scale());
  return screenShowing(windowServerToGlobal(frame, all), all, all.front());
}

void X11Screens::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(handler);
}

int X11Screens::connectionNumber() const { return ConnectionNumber(display_); }

void X11Screens::dispatchEvents() {
  bool changed = false;
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // Updates Xlib's stored display size, which layoutLocked() uses when RandR lists no
      // monitors.
      XRRUpdateConfiguration(&event);
      if (event.type == randrEventBase_ + RRScreenChangeNotify || event.type == randrEventBase_ + RRNotify) {
        changed = true;
      }
    }
    // The handler is copied under the lock and called after it is released, so it may call
    // screens() or setChangeHandler() without deadlock. Several events in one pass lead to one
    // call.
    handler = changed_;
  }
  if (changed && handler) handler();
}

}  // namespace quintrel
