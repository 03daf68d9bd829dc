/*
 * Turns event type numbers into single bits of a 64-bit word, so that a set of types can be joined
 * with bitwise or. A free function does the shift, and the struct gives its results names and
 * joins some of them into a click group and a drag group. The named masks are computed at compile
 * time, where assertions pin both groups to fixed numbers.
 */
#pragma once

#include <cstdint>

#include "keyboard/EventType.h"

namespace quintrel {

// The mask bit of one event type: 1 << t; the pseudo types have none.
constexpr std::uint64_t eventMaskBit(EventType type) {
  const auto t = static_cast<std::uint32_t>(type);
  // Shifting a 64-bit value by 64 or more is undefined, so the pseudo types near 0xFFFFFFFF give 0
  // and add nothing to a mask. keyDown is 10 and gives 0x400.
  return t < 64 ? std::uint64_t{1} << t : 0;
}

// Event-type mask bits, combined into an event tap's mask.
struct EventMask {
  using Bits = std::uint64_t;
  static constexpr Bits bit(EventType type) { return eventMaskBit(type); }

  static constexpr Bits leftMouseDown = eventMaskBit(EventType::leftMouseDown);
  static constexpr Bits leftMouseUp = eventMaskBit(EventType::leftMouseUp);
  static constexpr Bits rightMouseDown = eventMaskBit(EventType::rightMouseDown);
  static constexpr Bits rightMouseUp = eventMaskBit(EventType::rightMouseUp);
  static constexpr Bits mouseMoved = eventMaskBit(EventType::mouseMoved);
  static constexpr Bits leftMouseDragged = eventMaskBit(EventType::leftMouseDragged);
  static constexpr Bits rightMouseDragged = eventMaskBit(EventType::rightMouseDragged);
  static constexpr Bits keyDown = eventMaskBit(EventType::keyDown);
  static constexpr Bits keyUp = eventMaskBit(EventType::keyUp);
  static constexpr Bits flagsChanged = eventMaskBit(EventType::flagsChanged);
  static constexpr Bits scrollWheel = eventMaskBit(EventType::scrollWheel);
  static constexpr Bits otherMouseDown = eventMaskBit(EventType::otherMouseDown);
  static constexpr Bits otherMouseUp = eventMaskBit(EventType::otherMouseUp);
  static constexpr Bits otherMouseDragged = eventMaskBit(EventType::otherMouseDragged);
  static constexpr Bits gesture = eventMaskBit(EventType::gesture);

  // Every mouse button down and up.
  static constexpr Bits click = leftMouseDown | leftMouseUp | rightMouseDown | rightMouseUp |
                                otherMouseDown | otherMouseUp;
  static constexpr Bits drag = leftMouseDragged | rightMouseDragged | otherMouseDragged;

  // Bits 1 to 4 make 0x1E, bits 25 and 26 make 0x6000000.
  static_assert(click == 0x600001E);
  static_assert(drag == 0x80000C0);
};

}  // namespace quintrel
