/*
 * Holds a set of modifier keys in one integer, with set operations done as bit arithmetic. It has
 * to remain a trivially copyable, lock-free word, because SharedKeyState keeps one in a
 * RelaxedAtomic. Changing that shared value means loading a copy, altering it and storing it back.
 */
#pragma once

#include <cstdint>

namespace quintrel {

// One bit per physical modifier key, as the HID listener tracks them. The Command bits come
// before the Option bits (4/64 vs 8/128), not in HID usage order.
struct ModifierKey {
  std::int64_t rawValue = 0;

  // Only declared here, since the type is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const ModifierKey leftControl;
  static const ModifierKey leftShift;
  static const ModifierKey leftCommand;
  static const ModifierKey leftOption;
  static const ModifierKey rightControl;
  static const ModifierKey rightShift;
  static const ModifierKey rightCommand;
  static const ModifierKey rightOption;

  constexpr bool isEmpty() const { return rawValue == 0; }
  // True only when every bit of the argument is set, so an empty argument is always contained.
  constexpr bool contains(ModifierKey other) const {
    return (rawValue & other.rawValue) == other.rawValue;
  }
  // With Control and Command held (1 + 4 = 5) and only 4 allowed, bit 1 is left over and the
  // result is false. An empty set passes, so test isEmpty as well when a key must be held.
  constexpr bool isSubset(ModifierKey of) const { return (rawValue & ~of.rawValue) == 0; }
  constexpr void insert(ModifierKey other) { rawValue |= other.rawValue; }
  constexpr void remove(ModifierKey other) { rawValue &= ~other.rawValue; }

  friend constexpr ModifierKey operator|(ModifierKey a, ModifierKey b) {
    return ModifierKey{a.rawValue | b.rawValue};
  }
  friend constexpr bool operator==(ModifierKey, ModifierKey) = default;
};

inline constexpr ModifierKey ModifierKey::leftControl{1};
inline constexpr ModifierKey ModifierKey::leftShift{2};
inline constexpr ModifierKey ModifierKey::leftCommand{4};
inline constexpr ModifierKey ModifierKey::leftOption{8};
inline constexpr ModifierKey ModifierKey::rightControl{16};
inline constexpr ModifierKey ModifierKey::rightShift{32};
inline constexpr ModifierKey ModifierKey::rightCommand{64};
inline constexpr ModifierKey ModifierKey::rightOption{128};

}  // namespace quintrel
