#pragma once

#include <mutex>
#include <optional>

#include "ports/PointerEvents.h"

namespace quintrel {

// Holds the pointer still while a stroke is drawn: every pointer event puts it back where it
// was. Frozen from the touch thread, handlers run on the main thread, hence the lock.
class CursorFreeze {
 public:
  explicit CursorFreeze(PointerEvents& pointer);
  ~CursorFreeze();
  CursorFreeze(const CursorFreeze&) = delete;
  CursorFreeze& operator=(const CursorFreeze&) = delete;

  // Without a point, the first pointer event seen gives it.
  void freeze(std::optional<ScreenPoint> point);
  void unfreeze();

  bool frozen() const;
  std::optional<ScreenPoint> stillPosition() const;

 private:
  void handle(const PointerEvent& event);
  void removeMonitors();

  PointerEvents& pointer_;
  mutable std::mutex mutex_;
  std::optional<PointerEvents::MonitorId> globalEventMonitor_;
  std::optional<PointerEvents::MonitorId> localEventMonitor_;
  bool frozen_ = false;
  std::optional<ScreenPoint> stillPosition_;
};

}  // namespace quintrel
