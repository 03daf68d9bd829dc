#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quintrel {

// Kinds of pointing device, in this order.
enum class DeviceType {
  magicTrackpad,
  magicTrackpad2,
  internalTrackpad,
  internalTrackpad2,
  magicMouse,
  magicMouse2,
  unknown,
  unknownWithForce,
};

// Trackpads, the unknown force device included.
constexpr bool isTrackpadKind(DeviceType type) {
  return type == DeviceType::magicTrackpad || type == DeviceType::magicTrackpad2 ||
         type == DeviceType::internalTrackpad || type == DeviceType::internalTrackpad2 ||
         type == DeviceType::unknownWithForce;
}
constexpr bool isBuiltInKind(DeviceType type) {
  return type == DeviceType::internalTrackpad || type == DeviceType::internalTrackpad2;
}
constexpr bool isMouseKind(DeviceType type) {
  return type == DeviceType::magicMouse || type == DeviceType::magicMouse2;
}
constexpr bool isForceKind(DeviceType type) {
  return type == DeviceType::magicTrackpad2 || type == DeviceType::internalTrackpad2 ||
         type == DeviceType::unknownWithForce;
}
// The same with an absent kind counting as none of them.
constexpr bool isTrackpadKind(std::optional<DeviceType> type) {
  return type && isTrackpadKind(*type);
}
constexpr bool isMouseKind(std::optional<DeviceType> type) { return type && isMouseKind(*type); }

std::string_view deviceTypeName(DeviceType type);
std::optional<DeviceType> deviceTypeFromName(std::string_view name);

// Kind of a HID device by vendor and product id; none for pairs outside the table.
std::optional<DeviceType> deviceTypeForVendorProduct(std::int64_t vendorId, std::int64_t productId);
// Kind of a HID device outside the table: by product name, one step up with force support.
DeviceType deviceTypeForProductName(std::string_view productName, bool forceSupported);
// Kind of a device the multitouch framework lists.
DeviceType deviceTypeForMultitouch(std::int32_t familyId, bool builtIn, bool supportsForce);

inline constexpr std::int32_t kMagicMouseFamilyId = 112;
inline constexpr std::string_view kInternalTrackpadProductName =
    "Apple Internal Keyboard / Trackpad";

}  // namespace quintrel
