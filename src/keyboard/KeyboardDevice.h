#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quintrel {

// A keyboard as the remapping tracks it; two connections of the same keyboard compare equal.
struct KeyboardDevice {
  std::int64_t vendor = 0;      // "VendorID"
  std::int64_t product = 0;     // "ProductID"
  std::uint64_t locationId = 0;  // "LocationID"

  auto operator<=>(const KeyboardDevice&) const = default;

  std::string description() const {
    return "KeyboardDevice(vendor: " + std::to_string(vendor) +
           ", product: " + std::to_string(product) +
           ", locationId: " + std::to_string(locationId) + ")";
  }
};

}  // namespace quintrel
