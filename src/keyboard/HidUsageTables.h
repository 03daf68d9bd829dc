#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"
#include "keyboard/ModifierKey.h"

namespace quintrel {

using HidUsage = std::uint32_t;
using HidUsagePage = std::uint32_t;

// Usage pages the keyboard pipeline meets.
struct HidPage {
  static constexpr HidUsagePage keyboard = 7;
  // Apple keyboards report their Fn key as usage 3 on this page.
  static constexpr HidUsagePage appleVendorTopCase = 255;
};

// HID usages named by the keyboard pipeline (page 7 unless said otherwise).
struct HidKey {
  static constexpr HidUsage fn = 3;  // page 255
  static constexpr HidUsage a = 4;
  static constexpr HidUsage returnKey = 40;
  static constexpr HidUsage escape = 41;
  static constexpr HidUsage backspace = 42;
  static constexpr HidUsage tab = 43;
  static constexpr HidUsage space = 44;
  static constexpr HidUsage capsLock = 57;
  static constexpr HidUsage f1 = 58;
  static constexpr HidUsage f12 = 69;
  static constexpr HidUsage home = 74;
  static constexpr HidUsage forwardDelete = 76;
  static constexpr HidUsage application = 101;  // the menu key
  static constexpr HidUsage f13 = 104;
  static constexpr HidUsage f24 = 115;
  static constexpr HidUsage leftControl = 224;
  static constexpr HidUsage leftShift = 225;
  static constexpr HidUsage leftOption = 226;
  static constexpr HidUsage leftCommand = 227;
  static constexpr HidUsage rightControl = 228;
  static constexpr HidUsage rightShift = 229;
  static constexpr HidUsage rightOption = 230;
  static constexpr HidUsage rightCommand = 231;
};

struct HidKeyCodeRow {
  HidUsage usage;
  VirtualKeyCode keyCode;
};

// The fixed usage -> virtual key table (45 rows); exposed for tests and tools.
std::span<const HidKeyCodeRow> hidUsageToKeyCodeTable();

// Each lookup finds nothing for a usage outside its table.
std::optional<ModifierKey> hidUsageToModifierKey(HidUsage usage);
std::optional<EventFlags> hidUsageToEventFlags(HidUsage usage);
std::optional<VirtualKeyCode> hidUsageToKeyCode(HidUsage usage);

// The HID values the listener handles: usages 4..231 on any page, plus Fn (usage 3 on page 255).
constexpr bool isHandledHidUsage(HidUsagePage page, HidUsage usage) {
  return (usage >= 4 && usage <= 231) ||
         (usage == HidKey::fn && page == HidPage::appleVendorTopCase);
}

}  // namespace quintrel
