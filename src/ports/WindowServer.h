#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "keyboard/EventFlags.h"

namespace quintrel {

// One window as the window server describes it. Fields the server did not supply (or
// supplied in a form that cannot be read) are absent.
struct WindowDescription {
  std::optional<std::uint32_t> number;
  std::optional<std::int64_t> layer;
  // Window-server coordinates: origin top-left of the first screen, y downwards.
  std::optional<Rect> bounds;
  std::optional<std::int32_t> ownerPid;
  std::optional<std::string> ownerName;
};

// The window server's list of windows, the pointer it draws and the modifier state it tracks.
class WindowServer {
 public:
  virtual ~WindowServer() = default;

  // Windows on screen, front-most first, without desktop elements (wallpaper, icons).
  virtual std::vector<WindowDescription> onScreenWindows() = 0;
  // Descriptions of exactly the given windows, in the server's order; unknown numbers are
  // left out.
  virtual std::vector<WindowDescription> describeWindows(
      const std::vector<std::uint32_t>& numbers) = 0;
  // The number of the top-most window at a point (top-left origin), if any.
  virtual std::optional<std::uint32_t> windowNumberAt(Point point) = 0;
  // Where the pointer is now (top-left origin); absent when it cannot be read.
  virtual std::optional<Point> pointerLocation() = 0;
  // Moves the pointer without generating a mouse event.
  virtual void warpPointer(Point point) = 0;
  // The modifier keys held now, as event flags (device-independent bits).
  virtual EventFlags modifierFlags() = 0;
};

}  // namespace quintrel
