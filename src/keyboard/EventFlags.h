#pragma once

#include <cstdint>

namespace quintrel {

// Event flags as the window server defines them (64-bit).
using EventFlags = std::uint64_t;

struct EventFlag {
  static constexpr EventFlags capsLock = 0x10000;  // alpha shift
  static constexpr EventFlags shift = 0x20000;
  static constexpr EventFlags control = 0x40000;
  static constexpr EventFlags option = 0x80000;
  static constexpr EventFlags command = 0x100000;
  static constexpr EventFlags numericPad = 0x200000;
  static constexpr EventFlags secondaryFn = 0x800000;
  // Marks events we rewrote; cleared with Caps Lock and Fn whenever Hyper or Meh is applied.
  static constexpr EventFlags syntheticFlag = 0x20000000;

  // Removed from an event before the Hyper or Meh set is added.
  static constexpr EventFlags hyperClearMask = syntheticFlag | secondaryFn | capsLock;
  static_assert(hyperClearMask == 0x20810000);
  // Shift + Option + Command, what the paste remap puts on V.
  static constexpr EventFlags pasteFlags = shift | option | command;
  static_assert(pasteFlags == 0x1A0000);
  // The default Hyper set (Shift, Control, Option, Command) and the Meh set (no Command).
  static constexpr EventFlags defaultHyper = shift | control | option | command;
  static constexpr EventFlags meh = shift | control | option;
  // Application-level modifier flags: only the device-independent upper bits count.
  static constexpr EventFlags deviceIndependentMask = 0xFFFF0000;
};

}  // namespace quintrel
