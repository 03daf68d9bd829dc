#include "keyboard/HidUsageTables.h"

#include <array>

namespace quintrel {
namespace {

constexpr std::array<HidKeyCodeRow, 45> kKeyCodes{{
    {41, 53},    // Escape
    {224, 59},   // left Control
    {225, 56},   // left Shift
    {226, 58},   // left Option
    {227, 55},   // left Command
    {228, 62},   // right Control
    {229, 60},   // right Shift
    {230, 61},   // right Option
    {231, 54},   // right Command
    {40, 36},    // Return
    {42, 51},    // Backspace
    {76, 117},   // forward Delete
    {43, 48},    // Tab
    {44, 49},    // Space
    {74, 115},   // Home
    {77, 119},   // End
    {75, 116},   // Page Up
    {78, 121},   // Page Down
    {80, 123},   // Left
    {79, 124},   // Right
    {82, 126},   // Up
    {81, 125},   // Down
    {127, 74},   // Mute
    {128, 72},   // Volume Up
    {129, 73},   // Volume Down
    {58, 122},   // F1
    {59, 120},   // F2
    {60, 99},    // F3
    {61, 118},   // F4
    {62, 96},    // F5
    {63, 97},    // F6
    {64, 98},    // F7
    {65, 100},   // F8
    {66, 101},   // F9
    {67, 109},   // F10
    {68, 103},   // F11
    {69, 111},   // F12
    {104, 105},  // F13
    {105, 107},  // F14
    {106, 113},  // F15
    {107, 106},  // F16
    {108, 64},   // F17
    {109, 79},   // F18
    {110, 80},   // F19
    {111, 90},   // F20
}};

}  // namespace

std::span<const HidKeyCodeRow> hidUsageToKeyCodeTable() { return kKeyCodes; }

std::optional<ModifierKey> hidUsageToModifierKey(HidUsage usage) {
  switch (usage) {
    case HidKey::leftControl: return ModifierKey::leftControl;
    case HidKey::leftShift: return ModifierKey::leftShift;
    case HidKey::leftCommand: return ModifierKey::leftCommand;
    case HidKey::leftOption: return ModifierKey::leftOption;
    case HidKey::rightControl: return ModifierKey::rightControl;
    case HidKey::rightShift: return ModifierKey::rightShift;
    case HidKey::rightCommand: return ModifierKey::rightCommand;
    case HidKey::rightOption: return ModifierKey::rightOption;
    default: return std::nullopt;
  }
}

std::optional<EventFlags> hidUsageToEventFlags(HidUsage usage) {
  switch (usage) {
    case HidKey::leftControl:
    case HidKey::rightControl: return EventFlag::control;
    case HidKey::leftShift:
    case HidKey::rightShift: return EventFlag::shift;
    case HidKey::leftOption:
    case HidKey::rightOption: return EventFlag::option;
    case HidKey::leftCommand:
    case HidKey::rightCommand: return EventFlag::command;
    default: return std::nullopt;
  }
}

std::optional<VirtualKeyCode> hidUsageToKeyCode(HidUsage usage) {
  for (const auto& row : kKeyCodes) {
    if (row.usage == usage) return row.keyCode;
  }
  return std::nullopt;
}

}  // namespace quintrel
