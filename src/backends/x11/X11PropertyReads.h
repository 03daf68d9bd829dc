#pragma once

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

}  // namespace quintrel
