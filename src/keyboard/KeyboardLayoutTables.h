#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "keyboard/KeyCode.h"

namespace quintrel {

// Layouts with arrow tables of their own; any other input source uses the US tables.
enum class KeyboardLayout : std::uint8_t { us, colemak, dvorak };

struct KeyCodePair {
  VirtualKeyCode from;
  VirtualKeyCode to;
};

// The fixed key tables of caps-plus. Each arrow table is keyed by the US key code of the letter
// that sits at the physical WASD / HJKL / IJKL position under the layout.
struct KeyboardLayoutTables {
  static KeyboardLayout layoutForInputSource(std::optional<std::string_view> identifier);

  static std::span<const KeyCodePair> wasdArrows(KeyboardLayout layout);
  static std::span<const KeyCodePair> hjklArrows(KeyboardLayout layout);
  static std::span<const KeyCodePair> ijklArrows(KeyboardLayout layout);
  // Typed with Shift: the shifted symbols of 1 to 5, 7 to 0, minus and equals.
  static std::span<const KeyCodePair> homeRowSymbols();

  static std::optional<VirtualKeyCode> lookup(std::span<const KeyCodePair> table,
                                              VirtualKeyCode keyCode) {
    for (const auto& pair : table) {
      if (pair.from == keyCode) return pair.to;
    }
    return std::nullopt;
  }
};

}  // namespace quintrel
