#include "backends/x11/X11PropertyReads.h"

#include <X11/Xlib.h>

namespace quintrel {

std::vector<unsigned long> windowPropertyLongs(Display* display, unsigned long window, const char* name,
                                               unsigned long type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

std::optional<std::string> windowPropertyBytes(Display* display, unsigned long window, const char* name,
                                               unsigned long type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> value;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 8) {
    value = std::string(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return value;
}

}  // namespace quintrel
