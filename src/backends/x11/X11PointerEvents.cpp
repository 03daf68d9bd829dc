/*
 * Watches the pointer through XInput 2 on a connection of its own and passes events to registered
 * monitors. Raw events are read in dispatchEvents(), given a position and queued; events from the
 * program's own windows enter through deliverLocal(). Both routes meet in deliver(), which picks
 * the matching handlers on the main queue. mutex_ guards the monitor table and is held while
 * events are read or the pointer is warped.
 */
#include "backends/x11/X11PointerEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <vector>

#include "backends/x11/X11MouseButtons.h"
#include "backends/x11/X11Screens.h"

namespace quintrel {

std::unique_ptr<X11PointerEvents> X11PointerEvents::open(const std::string& displayName, Runtime& runtime,
                                                         X11Screens& screens, std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for the pointer";
    return nullptr;
  }
  int opcode = 0, event = 0, errorBase = 0;
  int major = 2, minor = 2;  // raw events from the master devices need 2.1 or later
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &errorBase) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
    error = "the X display has no XInput 2 extension";
    return nullptr;
  }
  // Raw events are selected on the root window. Button releases are not selected, so global
  // monitors hear presses only.
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  // Sends the selection now; otherwise it could sit in Xlib's buffer while the caller waits on the
  // descriptor.
  XFlush(display);
  return std::unique_ptr<X11PointerEvents>(new X11PointerEvents(display, runtime, screens, opcode));
}

X11PointerEvents::X11PointerEvents(Display* display, Runtime& runtime, X11Screens& screens, int opcode)
    : display_(display), runtime_(runtime), screens_(screens), opcode_(opcode) {}

X11PointerEvents::~X11PointerEvents() { XCloseDisplay(display_); }

PointerEvents::MonitorId X11PointerEvents::addGlobalMonitor(PointerEventMask mask, Handler handler) {
  std::lock_guard lock(mutex_);
  monitors_[next_] = Monitor{true, mask, std::move(handler)};
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later monitor.
  return next_++;
}

PointerEvents::MonitorId X11PointerEvents::addLocalMonitor(PointerEventMask mask, Handler handler) {
  std::lock_guard lock(mutex_);
  monitors_[next_] = Monitor{false, mask, std::move(handler)};
  return next_++;
}

void X11PointerEvents::removeMonitor(MonitorId monitor) {
  std::lock_guard lock(mutex_);
  monitors_.erase(monitor);
}

void X11PointerEvents::warpPointer(ScreenPoint point) {
  const Point root = screens_.layout().rootPoint(Point{point.x, point.y});
  std::lock_guard lock(mutex_);
  // With no source window and the root as destination, the position is absolute. Adding 0.5 before
  // the cast rounds to the nearest pixel: 99.6 becomes 100.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, static_cast<int>(root.x + 0.5),
               static_cast<int>(root.y + 0.5));
  XSync(display_, False);
}

void X11PointerEvents::deliverLocal(const PointerEvent& event) { deliver(false, event); }

int X11PointerEvents::connectionNumber() const { return ConnectionNumber(display_); }

// Expects mutex_ to be held by the caller. Gives nothing when the pointer is on another X screen.
std::optional<ScreenPoint> X11PointerEvents::pointerLocation() {
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &buttons)) {
    return std::nullopt;
  }
  // layout() takes the lock of X11Screens while mutex_ is held, so X11Screens must not call into
  // this class with its own lock held.
  const Point at = screens_.layout().windowServerPoint(rootX, rootY);
  return ScreenPoint{at.x, at.y};
}

void X11PointerEvents::dispatchEvents() {
  std::vector<PointerEvent> events;
  {
    std::lock_guard lock(mutex_);
    // The pointer query reads the socket too and may queue events that arrived meanwhile;
    // those are handled here as well, since the socket will not wake the caller for them.
    while (XPending(display_) > 0) {
      std::vector<PointerEvent> batch;
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData comes last so that data is fetched only for events that reach the
        // XFreeEventData below.
        if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie)) continue;
        std::optional<PointerEvent> pointer;
        if (cookie->evtype == XI_RawMotion) {
          pointer = PointerEvent{PointerEventKind::mouseMoved, std::nullopt, 0, 0};
        } else if (cookie->evtype == XI_RawButtonPress) {
          pointer = pointerEventForRawButton(static_cast<unsigned>(static_cast<XIRawEvent*>(cookie->data)->detail));
        }
        XFreeEventData(display_, cookie);
        if (pointer) batch.push_back(*pointer);
      }
      // One query serves the whole batch, so all its events share a location. Without events there
      // is no query.
      if (batch.empty()) continue;
      // Raw events carry no position: they happen where the pointer is.
      const std::optional<ScreenPoint> location = pointerLocation();
      for (PointerEvent& event : batch) {
        event.location = location;
        events.push_back(event);
      }
    }
  }
  // Done after the lock is released, because the queued block takes mutex_ itself.
  for (const PointerEvent& event : events) deliver(true, event);
}

void X11PointerEvents::deliver(bool global, PointerEvent event) {
  std::weak_ptr<int> alive = lifetime_;
  runtime_.mainQueue().async([this, alive, global, event] {
    // The weak pointer only detects destruction and does not keep the object alive, so the object
    // should be destroyed on the main queue.
    if (alive.expired()) return;
    // Handlers are copied under the lock and called without it, so a handler may add or remove
    // monitors. One removed during this delivery can still be called for this event.
    std::vector<Handler> handlers;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [id, monitor] : monitors_) {
        if (monitor.global == global && (monitor.mask & static_cast<PointerEventMask>(event.kind))) {
          handlers.push_back(monitor.handler);
        }
      }
    }
    for (const Handler& handler : handlers) handler(event);
  });
}

}  // namespace quintrel
