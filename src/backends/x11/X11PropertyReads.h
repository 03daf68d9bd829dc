#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quintrel {

// A window property's items of `type` by name, as XGetWindowProperty returns them: 32-bit
// items (which arrive as longs), empty when missing; or 8-bit bytes, none when missing.
std::vector<unsigned long> windowPropertyLongs(Display* display, unsigned long window, const char* name,
                                               unsigned long type);
std::optional<std::string> windowPropertyBytes(Display* display, unsigned long window, const char* name,
                                               unsigned long type);

// Window layers as the core counts them: 0 for normal windows and dialogs, kFloatingLayer for
// windows kept above the others, tool windows, menus and notifications (the entry bar among
// them), kDockLayer for docks and panels.
inline constexpr std::int64_t kFloatingLayer = 3;
inline constexpr std::int64_t kDockLayer = 20;
std::int64_t windowLayer(Display* display, unsigned long window);

}  // namespace quintrel
