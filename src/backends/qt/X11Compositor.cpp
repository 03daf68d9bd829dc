/*
 * Asks the X server who owns the compositing manager's selection, in two blocking round trips: one
 * for the selection's atom, one for its owner. No X11 connection or a failed reply counts as no
 * compositor.
 */
#include "backends/qt/X11Compositor.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

// After Qt: Xlib defines macros that clash with its names.
#include <X11/Xlib.h>

namespace quintrel {

bool X11Compositor::isRunning() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  xcb_connection_t* connection = x11->connection();
  // Each screen has its own selection; for screen 0 the name is _NET_WM_CM_S0.
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x11->display()));
  // The 1 means only-if-exists: an unknown name yields XCB_ATOM_NONE instead of a new atom.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr);
  if (!atom) return false;
  const bool known = atom->atom != XCB_ATOM_NONE;
  const xcb_atom_t selection = atom->atom;
  // The caller frees xcb replies, so the needed values are copied out first.
  std::free(atom);
  if (!known) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

}  // namespace quintrel
