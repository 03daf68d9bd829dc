#pragma once

#include <cstdint>
#include <optional>

#include "keyboard/HidUsageTables.h"

namespace quintrel {

// A physical key the user may choose as the Hyper key, the Meh key and the like. The raw value
// is the HID usage; the case index is the order of the preferences' choice lists.
enum class PhysicalKey : HidUsage {
  capsLock = 57,
  rightOption = 230,
  rightCommand = 231,
  rightShift = 229,
  rightControl = 228,
  leftOption = 226,
  leftCommand = 227,
  leftShift = 225,
  leftControl = 224,
  application = 101,
  f1 = 58, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  f13 = 104, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24,
};

// Index 34 stands for every usage not listed.
inline constexpr int kPhysicalKeyOtherIndex = 34;

// The listed key with this usage; none for any other usage.
std::optional<PhysicalKey> physicalKeyForUsage(HidUsage usage);
// The case index 0..33 of a listed usage; none for any other usage.
std::optional<int> physicalKeyIndex(HidUsage usage);
// The case index 0..34 for the choice lists: unlisted usages share the "other" row.
int physicalKeyChoiceIndex(HidUsage usage);
// The usage at a case index 0..33; none for 34 and out-of-range indices.
std::optional<HidUsage> physicalKeyUsageAtIndex(int index);

}  // namespace quintrel
