#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "accessibility/TimeoutCache.h"
#include "base/Clock.h"
#include "base/Geometry.h"
#include "ports/WindowServer.h"

namespace quintrel {

struct WindowInfo {
  std::uint32_t id = 0;
  std::int64_t layer = 0;
  Rect frame;  // window-server bounds
  std::int32_t pid = 0;
  bool operator==(const WindowInfo&) const = default;
};

// The window server's window list, cached for 100 ms per set of requested numbers because
// the finders ask for it many times in a row. Main thread only.
class WindowUtil {
 public:
  static constexpr std::uint64_t kTimeout = 100;

  WindowUtil(WindowServer& windowServer, const Clock& clock);

  // The given windows, or all on-screen windows when ids is absent, in the server's order.
  std::vector<WindowInfo> windowList(const std::optional<std::vector<std::uint32_t>>& ids = {});

 private:
  using Key = std::optional<std::vector<std::uint32_t>>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };

  WindowServer& windowServer_;
  TimeoutCache<Key, std::vector<WindowInfo>, KeyHash> cache_;
};

}  // namespace quintrel
