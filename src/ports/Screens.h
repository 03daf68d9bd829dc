#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "base/Geometry.h"

namespace quintrel {

// One display as the window system lays it out. Frames are in global bottom-left-origin
// coordinates; the first screen's frame has its origin at (0, 0).
struct Screen {
  // Stable while the display stays connected; identity for maps keyed by screen.
  std::uint64_t id = 0;
  Rect frame;
  Rect visibleFrame;
  double backingScaleFactor = 1.0;
  // The device description's display number as the system hands it over, which may be
  // missing or of another kind; displayNumber() gives the usable value.
  std::variant<std::monostate, std::int64_t, double> screenNumber;

  // The display number as an unsigned 32-bit integer, or 0 when missing or out of range.
  std::uint32_t displayNumber() const {
    if (const auto* n = std::get_if<std::int64_t>(&screenNumber)) {
      if (*n >= 0 && *n <= static_cast<std::int64_t>(UINT32_MAX)) {
        return static_cast<std::uint32_t>(*n);
      }
    }
    return 0;
  }

  bool operator==(const Screen& other) const { return id == other.id; }
};

// The list of screens, first screen first.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual std::vector<Screen> screens() = 0;
  // The screen holding the key window, if any.
  virtual std::optional<Screen> mainScreen() = 0;
};

}  // namespace quintrel

template <>
struct std::hash<quintrel::Screen> {
  std::size_t operator()(const quintrel::Screen& screen) const noexcept {
    return std::hash<std::uint64_t>{}(screen.id);
  }
};
