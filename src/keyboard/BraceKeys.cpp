/*
 * Maps a brace style and side to the key and modifier typing it on a US layout, with parentheses
 * as the fallback.
 */
#include "keyboard/BraceKeys.h"

namespace quintrel {

BraceKey braceKey(Braces braces, BraceSide side) {
  const bool left = side == BraceSide::left;
  switch (braces) {
    case Braces::square:
      return {left ? KeyCode::leftBracket : KeyCode::rightBracket, 0};
    case Braces::curly:
      // Same keys as square; only shift tells them apart.
      return {left ? KeyCode::leftBracket : KeyCode::rightBracket, EventFlag::shift};
    case Braces::angle:
      return {left ? KeyCode::comma : KeyCode::period, EventFlag::shift};
    case Braces::parentheses:
    default:
      return {left ? KeyCode::digit9 : KeyCode::digit0, EventFlag::shift};
  }
}

Braces bracesFromStored(std::int64_t stored) {
  return enumFromRaw<Braces>(stored).value_or(Braces::parentheses);
}

}  // namespace quintrel
