/*
 * Maps the identities a pointing device can present onto DeviceType: a stored name, a vendor and
 * product pair, a product name, or the properties the multitouch framework gives. Names and id
 * pairs are looked up by scanning constant tables, and those lookups return nullopt on a miss,
 * while the two rule-based functions always give a kind. Nothing here keeps state, so calls need
 * no order.
 */
#include "touch/DeviceType.h"

#include <array>
#include <utility>

namespace quintrel {

namespace {

constexpr std::array<std::pair<std::string_view, DeviceType>, 8> kNames{{
    {"magicTrackpad", DeviceType::magicTrackpad},
    {"magicTrackpad2", DeviceType::magicTrackpad2},
    {"internalTrackpad", DeviceType::internalTrackpad},
    {"internalTrackpad2", DeviceType::internalTrackpad2},
    {"magicMouse", DeviceType::magicMouse},
    {"magicMouse2", DeviceType::magicMouse2},
    {"unknown", DeviceType::unknown},
    {"unknownWithForce", DeviceType::unknownWithForce},
}};

struct ProductKind {
  std::int64_t vendor;
  std::int64_t product;
  DeviceType type;
};

// Several pairs share a kind, e.g. 1452 with 627, 632 or 635 gives internalTrackpad2, so a kind
// does not lead back to one product.
constexpr std::array<ProductKind, 9> kProducts{{
    {1452, 781, DeviceType::magicMouse},
    {76, 617, DeviceType::magicMouse2},
    {1452, 782, DeviceType::magicTrackpad},
    {76, 613, DeviceType::magicTrackpad2},
    {1452, 566, DeviceType::internalTrackpad},
    {1452, 582, DeviceType::internalTrackpad},
    {1452, 627, DeviceType::internalTrackpad2},
    {1452, 632, DeviceType::internalTrackpad2},
    {1452, 635, DeviceType::internalTrackpad2},
}};

}  // namespace

std::string_view deviceTypeName(DeviceType type) {
  for (const auto& [name, t] : kNames) {
    if (t == type) return name;
  }
  return "unknown";
}

// Matches the exact spelling, case included. "unknown" yields DeviceType::unknown, whereas text
// outside the table yields nullopt.
std::optional<DeviceType> deviceTypeFromName(std::string_view name) {
  for (const auto& [n, t] : kNames) {
    if (n == name) return t;
  }
  return std::nullopt;
}

std::optional<DeviceType> deviceTypeForVendorProduct(std::int64_t vendorId,
                                                     std::int64_t productId) {
  for (const auto& p : kProducts) {
    if (p.vendor == vendorId && p.product == productId) return p.type;
  }
  return std::nullopt;
}

DeviceType deviceTypeForProductName(std::string_view productName, bool forceSupported) {
  if (productName == kInternalTrackpadProductName) {
    return forceSupported ? DeviceType::internalTrackpad2 : DeviceType::internalTrackpad;
  }
  return forceSupported ? DeviceType::unknownWithForce : DeviceType::unknown;
}

DeviceType deviceTypeForMultitouch(std::int32_t familyId, bool builtIn, bool supportsForce) {
  if (familyId == kMagicMouseFamilyId) return DeviceType::magicMouse;
  static constexpr DeviceType kinds[] = {DeviceType::magicTrackpad, DeviceType::magicTrackpad2,
                                         DeviceType::internalTrackpad,
                                         DeviceType::internalTrackpad2};
  // The order of kinds must fit this index: built-in adds 2 and force adds 1, so a built-in
  // trackpad with force gives 3, internalTrackpad2.
  return kinds[(builtIn ? 2 : 0) + (supportsForce ? 1 : 0)];
}

}  // namespace quintrel
