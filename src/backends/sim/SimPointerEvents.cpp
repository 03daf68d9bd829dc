/*
 * Keeps a table of pointer monitors and plays events to them by hand. Adding, removing, counting
 * and warping take one mutex, while an event is matched under that mutex and delivered after it is
 * released. Ids count up from 1 and are not reused, so the ordered map calls handlers in the order
 * they were added.
 */
#include "backends/sim/SimPointerEvents.h"

#include <algorithm>

namespace quintrel {

PointerEvents::MonitorId SimPointerEvents::add(bool global, PointerEventMask mask,
                                               Handler handler) {
  std::lock_guard lock(mutex_);
  const MonitorId id = next_++;
  monitors_[id] = Monitor{global, mask, std::move(handler)};
  return id;
}

PointerEvents::MonitorId SimPointerEvents::addGlobalMonitor(PointerEventMask mask,
                                                            Handler handler) {
  return add(true, mask, std::move(handler));
}

PointerEvents::MonitorId SimPointerEvents::addLocalMonitor(PointerEventMask mask,
                                                           Handler handler) {
  return add(false, mask, std::move(handler));
}

// An id that is not in the table is ignored, so removing twice is harmless.
void SimPointerEvents::removeMonitor(MonitorId monitor) {
  std::lock_guard lock(mutex_);
  monitors_.erase(monitor);
}

void SimPointerEvents::warpPointer(ScreenPoint point) {
  std::lock_guard lock(mutex_);
  warps_.push_back(point);
}

// Handlers are copied out first because the mutex is not recursive: a handler that adds or removes
// a monitor would otherwise block on itself. So a monitor removed by an earlier handler still gets
// this event, and one added meanwhile waits for the next.
void SimPointerEvents::sendEvent(const PointerEvent& event, bool toOtherApplication) {
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, m] : monitors_) {
      // The kind is used as a bit of the mask, so one monitor can listen for several kinds.
      if (m.global == toOtherApplication && (m.mask & static_cast<PointerEventMask>(event.kind))) {
        handlers.push_back(m.handler);
      }
    }
  }
  for (const auto& h : handlers) h(event);
}

std::size_t SimPointerEvents::globalMonitorCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      monitors_.begin(), monitors_.end(), [](const auto& e) { return e.second.global; }));
}

std::size_t SimPointerEvents::localMonitorCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      monitors_.begin(), monitors_.end(), [](const auto& e) { return !e.second.global; }));
}

}  // namespace quintrel
