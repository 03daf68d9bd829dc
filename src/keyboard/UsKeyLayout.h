#pragma once

#include <optional>

#include "keyboard/EventFlags.h"
#include "keyboard/HidUsageTables.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

// Where a US layout puts the keys of page 7: the virtual key code the window server gives a
// usage, and the flags the key carries by itself.
class UsKeyLayout {
 public:
  // None for keys without a virtual key code (F21 to F24, the language keys and the like).
  static std::optional<VirtualKeyCode> keyCode(HidUsage usage);
  // The arrows sit on the numeric pad and behind Fn; the function and navigation keys behind
  // Fn; the keypad on the numeric pad.
  static EventFlags nativeFlags(HidUsage usage);
};

}  // namespace quintrel
