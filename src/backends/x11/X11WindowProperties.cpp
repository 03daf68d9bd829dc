/*
 * Interprets window property values already fetched from X, without contacting the server. The
 * functions are independent and keep no state, except that applicationIdentifier() takes the class
 * parseWindowClass() produces. Malformed input yields nothing or an unadjusted value.
 */
#include "backends/x11/X11WindowProperties.h"

#include <X11/X.h>

#include <algorithm>

namespace quintrel {

std::optional<X11WindowClass> parseWindowClass(const std::string& bytes) {
  const std::size_t end = bytes.find('\0');
  if (end == std::string::npos) return std::nullopt;
  X11WindowClass result;
  result.instance = bytes.substr(0, end);
  const std::size_t classEnd = bytes.find('\0', end + 1);
  // For xterm NUL XTerm NUL, end is 5 and classEnd 11, so 5 characters are taken from 6. A missing
  // final NUL is tolerated.
  result.className = bytes.substr(end + 1, classEnd == std::string::npos ? std::string::npos : classEnd - end - 1);
  if (result.className.empty()) return std::nullopt;
  return result;
}

Rect frameWithExtents(const Rect& client, const std::vector<long>& extents) {
  if (extents.size() != 4 || std::any_of(extents.begin(), extents.end(), [](long v) { return v < 0; })) return client;
  const double left = static_cast<double>(extents[0]);
  const double right = static_cast<double>(extents[1]);
  const double top = static_cast<double>(extents[2]);
  const double bottom = static_cast<double>(extents[3]);
  // Client (100, 100, 800, 600) with extents 2, 2, 30, 2 becomes (98, 70, 804, 632).
  return Rect(client.x() - left, client.y() - top, client.width() + left + right, client.height() + top + bottom);
}

std::vector<unsigned long> frontMostFirst(const std::vector<unsigned long>& stacking) {
  // X lists stacking from bottom to top.
  return std::vector<unsigned long>(stacking.rbegin(), stacking.rend());
}

std::optional<std::string> applicationIdentifier(const std::optional<std::string>& gtkApplicationId,
                                                 const std::optional<X11WindowClass>& windowClass) {
  if (gtkApplicationId && !gtkApplicationId->empty()) return gtkApplicationId;
  if (!windowClass) return std::nullopt;
  return windowClass->className;
}

EventFlags eventFlagsFromXState(unsigned int state) {
  EventFlags flags = 0;
  if (state & ShiftMask) flags |= EventFlag::shift;
  if (state & LockMask) flags |= EventFlag::capsLock;
  if (state & ControlMask) flags |= EventFlag::control;
  // Mod1 and Mod4 are taken as they are, without asking which keys are bound to them; other state
  // bits are ignored.
  if (state & Mod1Mask) flags |= EventFlag::option;
  if (state & Mod4Mask) flags |= EventFlag::command;
  return flags;
}

}  // namespace quintrel
