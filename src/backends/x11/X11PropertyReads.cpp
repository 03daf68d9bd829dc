/*
 * Reads window properties by name and derives a window's layer from them. The two readers make the
 * same request and differ in the item format they accept; both release Xlib's buffer whether or
 * not the data was usable. windowLayer() builds on the first to fetch the window's type and state
 * atoms. Nothing is kept between calls.
 */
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
  // The length limit counts 32-bit units, so at most 4096 items are returned and a longer list is
  // cut off.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, even where a long has 64 bits, so they must not be
    // read as 32-bit integers.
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
    // The count is passed explicitly because the bytes may contain NULs, as WM_CLASS does. An
    // existing but empty property gives an empty string, not an absent one.
    value = std::string(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return value;
}

std::int64_t windowLayer(Display* display, unsigned long window) {
  const std::vector<unsigned long> types = windowPropertyLongs(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  const std::vector<unsigned long> states = windowPropertyLongs(display, window, "_NET_WM_STATE", XA_ATOM);
  auto holds = [&](const std::vector<unsigned long>& atoms, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) {
      return std::find(atoms.begin(), atoms.end(), XInternAtom(display, name, False)) != atoms.end();
    });
  };
  // The dock test comes first, so a dock that is also kept above gets 20, not 3.
  if (holds(types, {"_NET_WM_WINDOW_TYPE_DOCK"})) return kDockLayer;
  if (holds(types, {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                    "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                    "_NET_WM_WINDOW_TYPE_SPLASH"}) ||
      holds(states, {"_NET_WM_STATE_ABOVE"})) {
    return kFloatingLayer;
  }
  return 0;
}

}  // namespace quintrel
