#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/HidUsageTables.h"

namespace quintrel {

// One row of a keyboard's driver key mapping ("UserKeyMapping"): usage page 7 in the upper 32
// bits, the usage in the lower. A destination usage of 0 makes the key produce nothing; an
// entry whose source equals its destination resets the key.
struct KeyMappingEntry {
  static constexpr std::uint64_t kKeyboardPage = 0x700000000ull;

  std::uint64_t source = 0;       // "HIDKeyboardModifierMappingSrc"
  std::uint64_t destination = 0;  // "HIDKeyboardModifierMappingDst"

  static KeyMappingEntry fromUsages(HidUsage source, HidUsage destination) {
    return {kKeyboardPage + source, kKeyboardPage + destination};
  }
  HidUsage sourceUsage() const { return static_cast<HidUsage>(source & 0xFFFFFFFFu); }
  HidUsage destinationUsage() const { return static_cast<HidUsage>(destination & 0xFFFFFFFFu); }
  bool isIdentity() const { return source == destination; }

  friend bool operator==(const KeyMappingEntry&, const KeyMappingEntry&) = default;
};

// "SRC->DST,SRC->DST" with decimal usages, as logs and the replay tool show a mapping.
inline std::string describeKeyMapping(const std::vector<KeyMappingEntry>& mapping) {
  std::string text;
  for (const auto& entry : mapping) {
    if (!text.empty()) text += ',';
    text += std::to_string(entry.sourceUsage()) + "->" + std::to_string(entry.destinationUsage());
  }
  return text;
}

}  // namespace quintrel
