#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Runtime.h"
#include "ports/PointerEvents.h"

typedef struct _XDisplay Display;

namespace quintrel {

class X11Screens;

// The pointer on X. Global monitors hear XInput 2 raw events from every device (motion, the
// left and right buttons, wheel steps), located where the pointer is; local monitors hear the
// events the program's own windows get, which the toolkit hands in through deliverLocal().
// Handlers run on the main queue. Warping moves the pointer without a button event.
class X11PointerEvents : public PointerEvents {
 public:
  // Absent when the display cannot be opened or has no XInput 2; `error` then names why.
  static std::unique_ptr<X11PointerEvents> open(const std::string& displayName, Runtime& runtime, X11Screens& screens,
                                                std::string& error);
  ~X11PointerEvents() override;
  X11PointerEvents(const X11PointerEvents&) = delete;
  X11PointerEvents& operator=(const X11PointerEvents&) = delete;

  MonitorId addGlobalMonitor(PointerEventMask mask, Handler handler) override;
  MonitorId addLocalMonitor(PointerEventMask mask, Handler handler) override;
  void removeMonitor(MonitorId monitor) override;
  void warpPointer(ScreenPoint point) override;

  // An event one of the program's own windows received.
  void deliverLocal(const PointerEvent& event);
  // The connection's file descriptor: readable when dispatchEvents() has work.
  int connectionNumber() const;
  // Reads the pending raw events and hands them to the global monitors.
  void dispatchEvents();

 private:
  X11PointerEvents(Display* display, Runtime& runtime, X11Screens& screens, int opcode);
  struct Monitor {
    bool global;
    PointerEventMask mask;
    Handler handler;
  };
  void deliver(bool global, PointerEvent event);
  std::optional<ScreenPoint> pointerLocation();

  std::mutex mutex_;
  Display* display_;
  Runtime& runtime_;
  X11Screens& screens_;
  const int opcode_;
  std::map<MonitorId, Monitor> monitors_;
  MonitorId next_ = 1;
  // Shared with queued deliveries, which must not outlive this object.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quintrel
