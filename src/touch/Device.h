#pragma once

#include <cstdint>

#include "touch/DeviceType.h"

namespace quintrel {

// Tags that say which of the two ids a number is, where both are 64-bit words.
struct DeviceId {
  std::uint64_t value = 0;
};
struct LocationId {
  std::uint64_t value = 0;
};

// A known pointing device: its multitouch id, its HID location id and its kind.
struct Device {
  std::uint64_t deviceId = 0;
  std::uint64_t locationId = 0;
  DeviceType type = DeviceType::unknown;

  friend bool operator==(const Device&, const Device&) = default;

  // The multitouch id of a device first seen through HID. The built-in trackpad at the usual
  // location has a fixed id; the high byte tells built-in (3) from external (4) devices.
  static constexpr std::uint64_t deviceIdFor(std::uint64_t locationId, DeviceType type) {
    if (isBuiltInKind(type)) {
      return locationId == 0x1000000 ? 0x0200000001000000ull
                                     : (locationId | 0x0300000000000000ull);
    }
    return locationId | 0x0400000000000000ull;
  }
  // The HID location of a device first seen through the multitouch framework.
  static constexpr std::uint64_t locationIdFor(std::uint64_t deviceId) {
    return deviceId & 0x00FFFFFFFFFFFFFFull;
  }
};

}  // namespace quintrel
