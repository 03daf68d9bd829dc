/*
 * Gives names to the virtual key codes that the keyboard pipeline posts or compares, as
 * compile-time constants with no state. They are numbered differently from the HID usages in the
 * driver mapping, so a usage has to go through a conversion such as hidUsageToKeyCode before it
 * can be typed. The values follow neither the alphabet nor the digits, so look keys up by name and
 * avoid range tests. functionKeys counts from zero: F5 is functionKeys[4], which is 96.
 */
#pragma once

#include <cstdint>

namespace quintrel {

// Virtual key code (the event's keyboard key-code field).
using VirtualKeyCode = std::uint16_t;

// The virtual key codes the keyboard pipeline names, as a US layout places them.
struct KeyCode {
  // Zero is a real key, so a default-initialised code, such as the one in KeyPresserKey, names
  // this key and not "no key".
  static constexpr VirtualKeyCode a = 0;
  static constexpr VirtualKeyCode s = 1;
  static constexpr VirtualKeyCode d = 2;
  static constexpr VirtualKeyCode f = 3;
  static constexpr VirtualKeyCode h = 4;
  static constexpr VirtualKeyCode g = 5;
  static constexpr VirtualKeyCode c = 8;
  static constexpr VirtualKeyCode v = 9;
  static constexpr VirtualKeyCode w = 13;
  static constexpr VirtualKeyCode e = 14;
  static constexpr VirtualKeyCode r = 15;
  static constexpr VirtualKeyCode t = 17;
  // Adding to digit1 works only up to digit4 (18 + 3 = 21); after that the order breaks, with
  // digit9 at 25 and digit7 at 26.
  static constexpr VirtualKeyCode digit1 = 18;
  static constexpr VirtualKeyCode digit2 = 19;
  static constexpr VirtualKeyCode digit3 = 20;
  static constexpr VirtualKeyCode digit4 = 21;
  static constexpr VirtualKeyCode equals = 24;
  static constexpr VirtualKeyCode digit5 = 23;
  static constexpr VirtualKeyCode digit9 = 25;
  static constexpr VirtualKeyCode digit7 = 26;
  static constexpr VirtualKeyCode minus = 27;
  static constexpr VirtualKeyCode digit8 = 28;
  static constexpr VirtualKeyCode digit0 = 29;
  static constexpr VirtualKeyCode rightBracket = 30;
  static constexpr VirtualKeyCode o = 31;
  static constexpr VirtualKeyCode u = 32;
  static constexpr VirtualKeyCode leftBracket = 33;
  static constexpr VirtualKeyCode i = 34;
  static constexpr VirtualKeyCode returnKey = 36;
  static constexpr VirtualKeyCode l = 37;
  static constexpr VirtualKeyCode j = 38;
  static constexpr VirtualKeyCode quote = 39;
  static constexpr VirtualKeyCode k = 40;
  static constexpr VirtualKeyCode semicolon = 41;
  static constexpr VirtualKeyCode comma = 43;
  static constexpr VirtualKeyCode n = 45;
  static constexpr VirtualKeyCode period = 47;
  static constexpr VirtualKeyCode tab = 48;
  static constexpr VirtualKeyCode space = 49;
  // Erases backwards, like HidKey::backspace on the HID side; forwardDelete is a separate key with
  // its own code.
  static constexpr VirtualKeyCode deleteKey = 51;  // backspace
  static constexpr VirtualKeyCode escape = 53;
  static constexpr VirtualKeyCode command = 55;
  // A quickHyperKeycode equal to this value makes the HID listener switch the lock state itself
  // and post no key.
  static constexpr VirtualKeyCode capsLock = 57;
  static constexpr VirtualKeyCode home = 115;
  static constexpr VirtualKeyCode forwardDelete = 117;
  static constexpr VirtualKeyCode end = 119;
  // The arrow codes are contiguous but run left, right, down, up.
  static constexpr VirtualKeyCode leftArrow = 123;
  static constexpr VirtualKeyCode rightArrow = 124;
  static constexpr VirtualKeyCode downArrow = 125;
  static constexpr VirtualKeyCode upArrow = 126;
  // F1 to F20 in order.
  static constexpr VirtualKeyCode functionKeys[20] = {122, 120, 99,  118, 96,  97, 98,
                                                      100, 101, 109, 103, 111, 105, 107,
                                                      113, 106, 64,  79,  80,  90};
};

}  // namespace quintrel
