#pragma once

#include <string>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

// What the entry bar needs of a key-down or flags-changed event.
struct EntryBarKeyEvent {
  VirtualKeyCode keyCode = 0;
  std::string characters;  // UTF-8; empty for modifier changes and keys that type nothing
  EventFlags flags = 0;
  bool operator==(const EntryBarKeyEvent&) const = default;
};

}  // namespace quintrel
