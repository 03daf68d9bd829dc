/*
 * Serves lookup tables that turn letter keys into arrows or into the number-row keys behind the
 * home-row symbols. A caller first maps the input source identifier to a layout, then asks for the
 * table of one key cluster and searches it with lookup. The spans point at constants with static
 * storage, so they stay valid for the whole run and need no owner.
 */
#include "keyboard/KeyboardLayoutTables.h"

#include <array>

namespace quintrel {
namespace {

constexpr VirtualKeyCode kUp = KeyCode::upArrow;
constexpr VirtualKeyCode kLeft = KeyCode::leftArrow;
constexpr VirtualKeyCode kDown = KeyCode::downArrow;
constexpr VirtualKeyCode kRight = KeyCode::rightArrow;

using ArrowTable = std::array<KeyCodePair, 4>;
// Parameters go up, left, down, right, not in the order of the letters in a table's name. For
// hjklArrow that puts K (40) first and H (4) second, so lookup of 4 gives kLeft.
constexpr ArrowTable arrows(VirtualKeyCode up, VirtualKeyCode left, VirtualKeyCode down,
                            VirtualKeyCode right) {
  return {{{up, kUp}, {left, kLeft}, {down, kDown}, {right, kRight}}};
}

constexpr ArrowTable wasdArrow = arrows(13, 0, 1, 2);
constexpr ArrowTable hjklArrow = arrows(40, 4, 38, 37);
constexpr ArrowTable ijklArrow = arrows(34, 38, 40, 37);
constexpr ArrowTable wasdArrowColemak = arrows(13, 0, 15, 1);
constexpr ArrowTable hjklArrowColemak = arrows(14, 4, 45, 34);
constexpr ArrowTable ijklArrowColemak = arrows(32, 45, 14, 34);
constexpr ArrowTable wasdArrowDvorak = arrows(43, 0, 31, 14);
constexpr ArrowTable hjklArrowDvorak = arrows(17, 2, 4, 45);
constexpr ArrowTable ijklArrowDvorak = arrows(8, 4, 17, 45);

// Each key leads to a number-row key, and the caller adds Shift: H (4) gives 26, the 7 key. Code
// 22, the 6 key, has no entry.
constexpr std::array<KeyCodePair, 11> homeRowSymbolTable{{
    {0, 18}, {1, 19}, {2, 20}, {3, 21}, {5, 23}, {4, 26},
    {38, 28}, {40, 25}, {37, 29}, {41, 27}, {39, 24},
}};

// The result is a view of the argument, so pass only tables that outlive it, never a temporary.
std::span<const KeyCodePair> pick(KeyboardLayout layout, const ArrowTable& us,
                                  const ArrowTable& colemak, const ArrowTable& dvorak) {
  switch (layout) {
    case KeyboardLayout::colemak: return colemak;
    case KeyboardLayout::dvorak: return dvorak;
    case KeyboardLayout::us: break;
  }
  return us;
}

}  // namespace

KeyboardLayout KeyboardLayoutTables::layoutForInputSource(
    std::optional<std::string_view> identifier) {
  // The match is exact, so a longer identifier that merely begins with this text gets the US
  // tables. An absent identifier equals neither string and also ends at US.
  if (identifier == "com.apple.keylayout.Dvorak") return KeyboardLayout::dvorak;
  if (identifier == "com.apple.keylayout.Colemak") return KeyboardLayout::colemak;
  return KeyboardLayout::us;
}

std::span<const KeyCodePair> KeyboardLayoutTables::wasdArrows(KeyboardLayout layout) {
  return pick(layout, wasdArrow, wasdArrowColemak, wasdArrowDvorak);
}
std::span<const KeyCodePair> KeyboardLayoutTables::hjklArrows(KeyboardLayout layout) {
  return pick(layout, hjklArrow, hjklArrowColemak, hjklArrowDvorak);
}
std::span<const KeyCodePair> KeyboardLayoutTables::ijklArrows(KeyboardLayout layout) {
  return pick(layout, ijklArrow, ijklArrowColemak, ijklArrowDvorak);
}
std::span<const KeyCodePair> KeyboardLayoutTables::homeRowSymbols() { return homeRowSymbolTable; }

}  // namespace quintrel
