/*
 * Pins the pointer by listening to its events and warping it back after each one. freeze sets the
 * target and installs a global and a local monitor, both feeding handle; unfreeze clears the
 * target and takes the monitors away. The mutex guards that state.
 */
#include "touch/CursorFreeze.h"

#include <utility>

namespace quintrel {

namespace {
constexpr PointerEventMask kWatched = static_cast<PointerEventMask>(PointerEventKind::leftMouseDown) |
                                      static_cast<PointerEventMask>(PointerEventKind::rightMouseDown) |
                                      static_cast<PointerEventMask>(PointerEventKind::mouseMoved);
}

CursorFreeze::CursorFreeze(PointerEvents& pointer) : pointer_(pointer) {}

// The handlers capture this object, so the monitors must go before it does.
CursorFreeze::~CursorFreeze() { unfreeze(); }

void CursorFreeze::freeze(std::optional<ScreenPoint> point) {
  std::lock_guard lock(mutex_);
  stillPosition_ = point;
  auto handler = [this](const PointerEvent& event) { handle(event); };
  // A second freeze without an unfreeze only moves the target; monitors already installed are
  // kept, not doubled.
  if (!globalEventMonitor_) globalEventMonitor_ = pointer_.addGlobalMonitor(kWatched, handler);
  if (!localEventMonitor_) localEventMonitor_ = pointer_.addLocalMonitor(kWatched, handler);
  frozen_ = true;
}

void CursorFreeze::unfreeze() {
  std::optional<PointerEvents::MonitorId> global;
  std::optional<PointerEvents::MonitorId> local;
  {
    std::lock_guard lock(mutex_);
    frozen_ = false;
    stillPosition_.reset();
    global = std::exchange(globalEventMonitor_, std::nullopt);
    local = std::exchange(localEventMonitor_, std::nullopt);
  }
  // Outside the lock: a monitor's handler may be waiting for it.
  if (global) pointer_.removeMonitor(*global);
  if (local) pointer_.removeMonitor(*local);
}

bool CursorFreeze::frozen() const {
  std::lock_guard lock(mutex_);
  return frozen_;
}

std::optional<ScreenPoint> CursorFreeze::stillPosition() const {
  std::lock_guard lock(mutex_);
  return stillPosition_;
}

void CursorFreeze::handle(const PointerEvent& event) {
  std::optional<ScreenPoint> target;
  {
    std::lock_guard lock(mutex_);
    // After a freeze without a point, an event at (100, 200) is only recorded. The next, at (130,
    // 210), sends the pointer back to (100, 200).
    if (!stillPosition_) {
      stillPosition_ = event.location;
      return;
    }
    target = stillPosition_;
  }
  // Called without the lock, so an event handled during the warp can still take it.
  pointer_.warpPointer(*target);
}

}  // namespace quintrel
