#include "backends/x11/X11PropertyReads.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <initializer_list>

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

std::int64_t windowLayer(Display* display, unsigned long window) {
  auto has = [&](const char* property, std::initializer_list<const char*> names) {
    const std::vector<unsigned long> atoms = windowPropertyLongs(display, window, property, XA_ATOM);
    for (const char* name : names) {
      const Atom atom = XInternAtom(display, name, False);
      if (std::find(atoms.begin(), atoms.end(), atom) != atoms.end()) return true;
    }
    return false;
  };
  if (has("_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"})) return kDockLayer;
  if (has("_NET_WM_WINDOW_TYPE",
          {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
           "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
           "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_SPLASH"}) ||
      has("_NET_WM_STATE", {"_NET_WM_STATE_ABOVE"})) {
    return kFloatingLayer;
  }
  return 0;
}

}  // namespace quintrel
