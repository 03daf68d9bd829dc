#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace quintrel {

// A point in global screen coordinates, origin top left of the first screen, y downwards.
struct ScreenPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

enum class PointerEventKind : std::uint32_t {
  leftMouseDown = 1u << 0,
  rightMouseDown = 1u << 1,
  mouseMoved = 1u << 2,
  scrollWheel = 1u << 3,
};
using PointerEventMask = std::uint32_t;

struct PointerEvent {
  PointerEventKind kind = PointerEventKind::mouseMoved;
  // Location of the underlying window-server event; none when it has none.
  std::optional<ScreenPoint> location;
  // Scroll-wheel events only; both 0 marks the end of a gesture.
  double scrollingDeltaX = 0;
  double scrollingDeltaY = 0;
};

// Watching and moving the pointer. Global monitors see events sent to other applications,
// local monitors those sent to this one (and hand them on unchanged). Handlers run on the main
// thread.
class PointerEvents {
 public:
  using MonitorId = std::uint64_t;
  using Handler = std::function<void(const PointerEvent&)>;

  virtual ~PointerEvents() = default;

  virtual MonitorId addGlobalMonitor(PointerEventMask mask, Handler handler) = 0;
  virtual MonitorId addLocalMonitor(PointerEventMask mask, Handler handler) = 0;
  virtual void removeMonitor(MonitorId monitor) = 0;
  // Moves the pointer without posting a mouse event.
  virtual void warpPointer(ScreenPoint point) = 0;
};

}  // namespace quintrel
