#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "keyboard/KeyMappingEntry.h"

namespace quintrel {

// A client of the HID event system, listing its services and their driver key mapping
// ("UserKeyMapping"). One client serves one read or one write of the mapping.
class KeyboardServiceClient {
 public:
  using ServiceId = std::uint64_t;

  virtual ~KeyboardServiceClient() = default;

  // None when the services cannot be listed.
  virtual std::optional<std::vector<ServiceId>> services() = 0;
  virtual bool conformsTo(ServiceId service, std::uint32_t usagePage, std::uint32_t usage) = 0;
  // None when the service has no mapping or one of another shape.
  virtual std::optional<std::vector<KeyMappingEntry>> userKeyMapping(ServiceId service) = 0;
  // False when the property could not be set.
  virtual bool setUserKeyMapping(ServiceId service, const std::vector<KeyMappingEntry>& mapping) = 0;
};

class KeyboardServices {
 public:
  virtual ~KeyboardServices() = default;
  virtual std::unique_ptr<KeyboardServiceClient> createClient() = 0;
};

}  // namespace quintrel
