#pragma once

#include <functional>
#include <optional>

#include "ports/PointerEvents.h"

namespace quintrel {

// A global event monitor that can be started and stopped: while started, the handler sees
// the events of the mask that other applications receive.
class GlobalEventMonitor {
 public:
  using Handler = std::function<void(const PointerEvent&)>;

  GlobalEventMonitor(PointerEvents& events, PointerEventMask mask, Handler handler)
      : events_(events), mask_(mask), handler_(std::move(handler)) {}
  ~GlobalEventMonitor() { stop(); }
  GlobalEventMonitor(const GlobalEventMonitor&) = delete;
  GlobalEventMonitor& operator=(const GlobalEventMonitor&) = delete;

  // Starting a started monitor changes nothing.
  void start() {
    if (!monitor_) monitor_ = events_.addGlobalMonitor(mask_, handler_);
  }
  void stop() {
    if (monitor_) events_.removeMonitor(*monitor_);
    monitor_.reset();
  }
  bool isStarted() const { return monitor_.has_value(); }
  PointerEventMask mask() const { return mask_; }

 private:
  PointerEvents& events_;
  std::optional<PointerEvents::MonitorId> monitor_;
  PointerEventMask mask_;
  Handler handler_;
};

}  // namespace quintrel
