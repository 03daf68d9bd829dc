#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

// One XKB keyboard layout with its variant ("us" with "dvorak").
struct XkbLayout {
  std::string layout;
  std::string variant;
  friend bool operator==(const XkbLayout&, const XkbLayout&) = default;
};

// XKB layout names in the input-source identifiers the keyboard features read: the layouts
// that have a counterpart get its identifier ("com.apple.keylayout.Dvorak"), any other is named
// after XKB ("xkb:de(nodeadkeys)").
namespace XkbInputSourceIds {

std::string idFor(const XkbLayout& layout);

// The layouts of comma-separated XKB lists ("us,de" with ",nodeadkeys"), in group order.
std::vector<XkbLayout> split(std::string_view layouts, std::string_view variants);

// The first layout of a keyboard configuration file in the form of /etc/default/keyboard
// (shell assignments XKBLAYOUT="..." and XKBVARIANT="..."); none without a layout.
std::optional<XkbLayout> fromKeyboardDefaults(std::string_view text);

}  // namespace XkbInputSourceIds
}  // namespace quintrel
