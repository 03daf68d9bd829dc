#pragma once

#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ports/Screens.h"

namespace quintrel {

// Seek meets three spaces: the window server's and the accessibility interface's (origin at
// the top-left of the first screen, y downwards), the global window space of screen frames
// (origin at the bottom-left of the first screen, y upwards), and each screen's own space,
// which its overlay draws in and match rectangles are kept in (origin at the bottom-left of
// that screen). These turn one into another; on the first screen the last two coincide.

// A window-server rectangle in global window space; `screens` in order, the first one the
// origin of both (none: the origin is taken as the top of an empty desktop).
Rect windowServerToGlobal(const Rect& windowServerRect, const std::vector<Screen>& screens);
// A global rectangle relative to the screen's bottom-left corner.
Rect globalToScreen(const Rect& global, const Screen& screen);

// The screen showing a global rectangle (a window, an element): the first that holds it
// whole, else the one holding the largest share of it (the earlier one on a tie), else the
// main screen.
std::optional<Screen> screenShowing(const Rect& global, const std::vector<Screen>& screens,
                                    const std::optional<Screen>& main);

}  // namespace quintrel
