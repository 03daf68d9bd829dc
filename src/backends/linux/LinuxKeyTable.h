#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "keyboard/HidUsageTables.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

// A Linux key code (KEY_* and BTN_* of the kernel's event codes).
using LinuxKeyCode = std::uint16_t;

struct HidKeyUsage {
  HidUsagePage page = 0;
  HidUsage usage = 0;
  friend bool operator==(const HidKeyUsage&, const HidKeyUsage&) = default;
};

struct LinuxKeyRow {
  LinuxKeyCode code;
  HidKeyUsage hid;
};

// Linux key codes, the HID usages keyboards report them as (page 7, the consumer page 12,
// and Fn as usage 3 on page 255) and, through the US layout, the virtual key codes the
// keyboard pipeline works with; plus the kernel's names of every key code.
class LinuxKeyTable {
 public:
  // Page 12 of the HID usage tables: media, volume and brightness keys.
  static constexpr HidUsagePage kConsumerPage = 12;

  // Every row, page-7 keys first; a Linux code appears once.
  static std::span<const LinuxKeyRow> rows();

  static std::optional<HidKeyUsage> hidUsage(LinuxKeyCode code);
  static std::optional<LinuxKeyCode> linuxKey(HidKeyUsage usage);
  // The US virtual key code of a page-7 key; none for every other key.
  static std::optional<VirtualKeyCode> virtualKeyCode(LinuxKeyCode code);

  // "KEY_LEFTMETA", "BTN_LEFT"; none for a code the kernel does not name.
  static std::optional<std::string_view> name(LinuxKeyCode code);
  static std::optional<LinuxKeyCode> codeNamed(std::string_view name);
};

}  // namespace quintrel
