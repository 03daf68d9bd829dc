#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/x11/X11MonitorLayout.h"
#include "ports/Screens.h"

typedef struct _XDisplay Display;

namespace quintrel {

// The screens of an X display: XRandR monitors (one screen per monitor, the primary one
// first), scaled by the Xft.dpi resource (96 dpi is 1). The main screen is the one showing the
// active window (_NET_ACTIVE_WINDOW), else the first. Opens its own connection; thread-safe.
class X11Screens : public Screens {
 public:
  // Absent when the display cannot be opened; `error` then names it.
  static std::unique_ptr<X11Screens> open(const std::string& displayName, std::string& error);
  ~X11Screens() override;
  X11Screens(const X11Screens&) = delete;
  X11Screens& operator=(const X11Screens&) = delete;

  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;
  // The layout now, for the other X11 backends' coordinate conversions.
  X11MonitorLayout layout();

  // Called from dispatchEvents() when the monitors changed (added, removed, moved, resized).
  void setChangeHandler(std::function<void()> handler);
  // The connection's file descriptor: readable when dispatchEvents() has work.
  int connectionNumber() const;
  // Reads the pending events and calls the change handler once if the monitors changed.
  void dispatchEvents();

 private:
  explicit X11Screens(Display* display);
  X11MonitorLayout layoutLocked();

  std::mutex mutex_;
  Display* display_;
  int randrEventBase_ = 0;
  std::function<void()> changed_;
};

}  // namespace quintrel
