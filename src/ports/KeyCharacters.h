#pragma once

#include <string>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

// What a key types under the selected keyboard layout.
class KeyCharacters {
 public:
  virtual ~KeyCharacters() = default;
  // The UTF-8 characters of a key pressed with these modifier flags; empty when it types
  // nothing. Safe to call from any thread.
  virtual std::string characters(VirtualKeyCode keyCode, EventFlags flags) const = 0;
};

}  // namespace quintrel
