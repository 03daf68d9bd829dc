#pragma once

#include "ports/KeyCharacters.h"

namespace quintrel {

// The US layout: letters (capitals with Shift or Caps Lock), digits, space and the common
// punctuation keys; nothing for keys that type no character or with Control or Command held.
class SimKeyCharacters : public KeyCharacters {
 public:
  std::string characters(VirtualKeyCode keyCode, EventFlags flags) const override;
};

}  // namespace quintrel
