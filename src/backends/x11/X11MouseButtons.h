#pragma once

#include <cstdint>
#include <optional>

#include "keyboard/EventType.h"
#include "ports/PointerEvents.h"

namespace quintrel {

// A mouse event as X sees it: a button pressed or released, or only a move.
struct X11ButtonAction {
  unsigned int button = 0;  // X button number; 0 for a move
  bool press = false;
  bool operator==(const X11ButtonAction&) const = default;
};

// What posting a mouse event of this type does on X: left is button 1, right 3, middle 2,
// further buttons 8 and up (X keeps 4 to 7 for the wheel). Absent for types that are not mouse
// events.
std::optional<X11ButtonAction> xButtonAction(EventType type, std::uint32_t mouseButton);

// A raw X button press as the pointer monitor reports it: the left and right buttons, or a
// wheel step (4 up, 5 down, 6 left, 7 right) as a scroll of one line. Absent for others.
std::optional<PointerEvent> pointerEventForRawButton(unsigned int button);

}  // namespace quintrel
