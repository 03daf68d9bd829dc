#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ports/WindowServer.h"

typedef struct _XDisplay Display;

namespace quintrel {

class X11Screens;

// The window list of an X display: the window manager's _NET_CLIENT_LIST_STACKING (front-most
// first, frames with the _NET_FRAME_EXTENTS decorations), or the root's mapped children when
// no window manager keeps that list. A window's owner is its _NET_WM_PID and its WM_CLASS
// class name. Layer 0 is a normal window or dialog; floating windows (kept above the others,
// tool windows, menus, notifications: the entry bar among them) and docks are above it (see
// windowLayer), so the front window seek reads is never one of those. Coordinates are
// window-server points. Opens its own connection; thread-safe.
class X11WindowServer : public WindowServer {
 public:
  static std::unique_ptr<X11WindowServer> open(const std::string& displayName, X11Screens& screens,
                                               std::string& error);
  ~X11WindowServer() override;
  X11WindowServer(const X11WindowServer&) = delete;
  X11WindowServer& operator=(const X11WindowServer&) = delete;

  std::vector<WindowDescription> onScreenWindows() override;
  std::vector<WindowDescription> describeWindows(const std::vector<std::uint32_t>& numbers) override;
  std::optional<std::uint32_t> windowNumberAt(Point point) override;
  std::optional<Point> pointerLocation() override;
  void warpPointer(Point point) override;
  EventFlags modifierFlags() override;

 private:
  X11WindowServer(Display* display, X11Screens& screens);
  std::vector<unsigned long> windowsLocked();
  std::optional<WindowDescription> describeLocked(unsigned long window);

  std::mutex mutex_;
  Display* display_;
  X11Screens& screens_;
};

}  // namespace quintrel
