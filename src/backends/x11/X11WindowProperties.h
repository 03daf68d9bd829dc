#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "keyboard/EventFlags.h"

namespace quintrel {

// Readings of the window properties window managers and toolkits set (EWMH and ICCCM), from
// the raw values XGetWindowProperty returns.

// WM_CLASS: two NUL-terminated strings, the instance name then the class name. Absent when
// the value holds no class.
struct X11WindowClass {
  std::string instance;
  std::string className;
};
std::optional<X11WindowClass> parseWindowClass(const std::string& bytes);

// A client window's frame including the decorations _NET_FRAME_EXTENTS adds (left, right,
// top, bottom); extents of another length or with negative values are ignored.
Rect frameWithExtents(const Rect& client, const std::vector<long>& extents);

// _NET_CLIENT_LIST_STACKING lists windows bottom-most first; the window server's list is
// front-most first.
std::vector<unsigned long> frontMostFirst(const std::vector<unsigned long>& stacking);

// The identifier an application is known by: the desktop entry's id where the toolkit names
// it (GTK's _GTK_APPLICATION_ID), else the class name from WM_CLASS; absent without either.
std::optional<std::string> applicationIdentifier(const std::optional<std::string>& gtkApplicationId,
                                                 const std::optional<X11WindowClass>& windowClass);

// The modifier keys of an X key-and-button state as event flags: Shift, Lock (Caps Lock),
// Control, Mod1 (Alt, as Option) and Mod4 (Super, as Command).
EventFlags eventFlagsFromXState(unsigned int state);

}  // namespace quintrel
