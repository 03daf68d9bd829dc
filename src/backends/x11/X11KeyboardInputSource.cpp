/*
 * Follows the active keyboard layout of an X server and reports it as an input source id. Group
 * changes and rewrites of the root window's rules property both lead to refresh, which reads the
 * current group and the layout list afresh and passes the matching id, or none, to select. The
 * owner calls dispatchEvents when the connection's descriptor becomes readable.
 */
#include "backends/x11/X11KeyboardInputSource.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "backends/linux/XkbInputSourceIds.h"
#include "backends/x11/X11PropertyReads.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quintrel {
namespace {

// The NUL-separated fields of _XKB_RULES_NAMES: rules, model, layouts, variants, options.
std::vector<std::string_view> rulesNames(const std::string& value) {
  std::vector<std::string_view> fields;
  const std::string_view text(value);
  // Running up to and including the size keeps a trailing empty field: "a", NUL gives "a" and "",
  // and an empty value gives one empty field. The views point into the caller's string, which must
  // outlive them.
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('\0', start), text.size());
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace

std::unique_ptr<X11KeyboardInputSource> X11KeyboardInputSource::open(const std::string& displayName,
                                                                      Scheduler& mainQueue, std::string& error) {
  // XkbOpenDisplay compares these with the library and the server and may write back what it
  // found, so they cannot be constants.
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  int reason = 0;
  int eventBase = 0;
  int errorBase = 0;
  Display* display = XkbOpenDisplay(displayName.empty() ? nullptr : displayName.c_str(), &eventBase,
                                    &errorBase, &major, &minor, &reason);
  if (display == nullptr) {
    error = reason == XkbOD_NonXkbServer ? "X display " + displayName + " has no XKB"
                                         : "cannot open X display " + displayName;
    return nullptr;
  }
  // Only group changes are asked for; other state changes, such as a pressed Shift, would wake the
  // connection for nothing.
  XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  auto source = std::unique_ptr<X11KeyboardInputSource>(new X11KeyboardInputSource(display, mainQueue, eventBase));
  // Events tell only of later changes, so the layout in force now has to be read once before the
  // source is handed out.
  source->refresh();
  return source;
}

X11KeyboardInputSource::X11KeyboardInputSource(Display* display, Scheduler& mainQueue, int xkbEventBase)
    : TrackedInputSource(mainQueue),
      display_(display),
      xkbEventBase_(xkbEventBase),
      rulesNamesAtom_(XInternAtom(display, "_XKB_RULES_NAMES", False)) {}

X11KeyboardInputSource::~X11KeyboardInputSource() { XCloseDisplay(display_); }

int X11KeyboardInputSource::connectionNumber() const { return ConnectionNumber(display_); }

void X11KeyboardInputSource::dispatchEvents() {
  // However many events are waiting, the state is read once after the last of them, since refresh
  // looks at the server and not at the events.
  bool changed = false;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == xkbEventBase_) {
      // All XKB events share one event type; the kind is in xkb_type.
      changed |= reinterpret_cast<XkbEvent&>(event).any.xkb_type == XkbStateNotify;
    } else if (event.type == PropertyNotify) {
      changed |= event.xproperty.atom == rulesNamesAtom_;
    }
  }
  if (changed) refresh();
}

void X11KeyboardInputSource::refresh() {
  XkbStateRec state{};
  // If the state cannot be read, the first group is assumed.
  const unsigned group = XkbGetState(display_, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  const std::string value =
      windowPropertyBytes(display_, DefaultRootWindow(display_), "_XKB_RULES_NAMES", XA_STRING).value_or("");
  const auto names = rulesNames(value);
  // Layouts and variants are fields 2 and 3, so at least four fields are needed. A missing
  // property reads as an empty text with one field, which leads to no layouts and no selected
  // source.
  const auto layouts = names.size() > 3 ? XkbInputSourceIds::split(names[2], names[3])
                                        : std::vector<XkbLayout>{};
  if (layouts.empty()) {
    select(std::nullopt);
    return;
  }
  // A group past the list falls back to the first layout, as XKB wraps it.
  const XkbLayout& layout = group < layouts.size() ? layouts[group] : layouts.front();
  select(XkbInputSourceIds::idFor(layout));
}

}  // namespace quintrel
