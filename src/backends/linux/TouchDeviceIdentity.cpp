#include "backends/linux/TouchDeviceIdentity.h"

#include <linux/input.h>

#include <array>


namespace quintrel {

namespace {

constexpr std::uint16_t kAppleUsbVendor = 0x05ac;
constexpr std::uint16_t kAppleBluetoothVendor = 0x004c;
constexpr std::uint64_t kBuiltInLocation = 0x1000000;

struct KindIds {
  DeviceType kind;
  std::int64_t vendor;
  std::int64_t product;
};

// The registry's own vendor and product pair for each kind.
constexpr std::array<KindIds, 8> kKindIds{{
    {DeviceType::magicMouse, 1452, 781},
    {DeviceType::magicMouse2, 76, 617},
    {DeviceType::magicTrackpad, 1452, 782},
    {DeviceType::magicTrackpad2, 76, 613},
    {DeviceType::internalTrackpad, 1452, 566},
    {DeviceType::internalTrackpad2, 1452, 627},
    {DeviceType::unknown, 0, 0},
    {DeviceType::unknownWithForce, 0, 0},
}};

}  // namespace

bool TouchDeviceIdentity::isBuiltInBus(std::uint16_t bus) {
  switch (bus) {
    case BUS_I2C:
    case BUS_I8042:
    case BUS_RS232:
    case BUS_HOST:
    case BUS_SPI:
    case 0x1D:  // BUS_RMI: Synaptics pads on SMBus
    case 0x1F:  // BUS_INTEL_ISHTP
    case 0x20:  // BUS_AMD_SFH
      return true;
    default:
      return false;
  }
}

DeviceType TouchDeviceIdentity::kind() const {
  if (vendor == kAppleUsbVendor || vendor == kAppleBluetoothVendor) {
    // The USB-C editions of the second generation.
    if (product == 0x0324) return DeviceType::magicTrackpad2;
    if (product == 0x0323) return DeviceType::magicMouse2;
    for (std::int64_t v : {std::int64_t{kAppleUsbVendor}, std::int64_t{kAppleBluetoothVendor}}) {
      if (auto known = deviceTypeForVendorProduct(v, product)) return *known;
    }
  }
  // Apple's other touchpads are the built-in ones of older notebooks, on USB or SPI.
  const bool builtIn = isBuiltInBus(bus) || (vendor == kAppleUsbVendor && bus == BUS_USB);
  if (builtIn) return pressurePad ? DeviceType::internalTrackpad2 : DeviceType::internalTrackpad;
  return pressurePad ? DeviceType::magicTrackpad2 : DeviceType::magicTrackpad;
}

std::uint64_t TouchDeviceIdentity::locationId() const {
  if (isBuiltInKind(kind())) return kBuiltInLocation;
  // FNV-1a over the path, folded to 32 bits: stable across runs and replugs into one port.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : physicalPath) hash = (hash ^ c) * 1099511628211ull;
  std::uint64_t location = (hash ^ (hash >> 32)) & 0xFFFFFFFFu;
  if (location == 0 || location == kBuiltInLocation) location ^= 0x80000000u;
  return location;
}

HidDevice TouchDeviceIdentity::hidDevice() const {
  const DeviceType type = kind();
  std::map<std::string, HidProperty> properties{
      {"LocationID", locationId()},
      {"Product", name},
      {"ForceSupported", std::int64_t{isForceKind(type) ? 1 : 0}},
  };
  for (const auto& ids : kKindIds) {
    if (ids.kind == type && ids.vendor != 0) {
      properties["VendorID"] = ids.vendor;
      properties["ProductID"] = ids.product;
    }
  }
  return HidDevice(std::move(properties));
}

}  // namespace quintrel
