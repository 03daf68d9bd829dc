#pragma once

#include <cstdint>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"
#include "settings/SettingEnums.h"

namespace quintrel {

enum class BraceSide { left, right };

struct BraceKey {
  VirtualKeyCode keyCode;
  EventFlags flags;  // 0: typed without modifiers
  friend constexpr bool operator==(BraceKey, BraceKey) = default;
};

// The key a lone Shift tap types for a brace selection.
BraceKey braceKey(Braces braces, BraceSide side);

// A stored brace selection: 1..4 in declaration order, anything else reads as parentheses.
Braces bracesFromStored(std::int64_t stored);

}  // namespace quintrel
