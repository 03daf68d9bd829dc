#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ports/PointerEvents.h"

namespace quintrel {

// A simulated pointer: tests send pointer events to the monitors (global ones for events of
// other applications, local ones for ours) and read where the pointer was warped.
class SimPointerEvents : public PointerEvents {
 public:
  MonitorId addGlobalMonitor(PointerEventMask mask, Handler handler) override;
  MonitorId addLocalMonitor(PointerEventMask mask, Handler handler) override;
  void removeMonitor(MonitorId monitor) override;
  void warpPointer(ScreenPoint point) override;

  // Delivers the event to the monitors of that side whose mask includes its kind.
  void sendEvent(const PointerEvent& event, bool toOtherApplication = true);

  std::size_t globalMonitorCount() const;
  std::size_t localMonitorCount() const;
  const std::vector<ScreenPoint>& warps() const { return warps_; }

 private:
  struct Monitor {
    bool global;
    PointerEventMask mask;
    Handler handler;
  };
  MonitorId add(bool global, PointerEventMask mask, Handler handler);

  mutable std::mutex mutex_;
  std::map<MonitorId, Monitor> monitors_;
  MonitorId next_ = 1;
  std::vector<ScreenPoint> warps_;
};

}  // namespace quintrel
