/*
 * Converts between HID usages and choice-list positions through one table, searched forwards and
 * indexed backwards.
 */
#include "keyboard/PhysicalKey.h"

#include <array>

namespace quintrel {
namespace {

// Position is the index, so the order must match the enum and the length must equal
// kPhysicalKeyOtherIndex. F1 (58) is at 10 and F13 (104) at 22.
constexpr std::array<HidUsage, 34> kUsageByIndex{
    57, 230, 231, 229, 228, 226, 227, 225, 224, 101,                       // 0..9
    58, 59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,              // F1..F12
    104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115};          // F13..F24

}  // namespace

std::optional<int> physicalKeyIndex(HidUsage usage) {
  for (std::size_t i = 0; i < kUsageByIndex.size(); ++i) {
    if (kUsageByIndex[i] == usage) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<PhysicalKey> physicalKeyForUsage(HidUsage usage) {
  if (!physicalKeyIndex(usage)) return std::nullopt;
  return static_cast<PhysicalKey>(usage);
}

int physicalKeyChoiceIndex(HidUsage usage) {
  return physicalKeyIndex(usage).value_or(kPhysicalKeyOtherIndex);
}

std::optional<HidUsage> physicalKeyUsageAtIndex(int index) {
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(kUsageByIndex.size())) return std::nullopt;
  return kUsageByIndex[static_cast<std::size_t>(index)];
}

}  // namespace quintrel
