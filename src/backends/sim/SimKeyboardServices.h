#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ports/KeyboardServices.h"

namespace quintrel {

// The simulated HID event system's services, each with its own "UserKeyMapping".
class SimKeyboardServices : public KeyboardServices {
 public:
  using ServiceId = KeyboardServiceClient::ServiceId;

  SimKeyboardServices();
  ~SimKeyboardServices() override;

  std::unique_ptr<KeyboardServiceClient> createClient() override;

  // A keyboard service conforms to usage page 1, usage 6; others (a mouse) do not.
  ServiceId addService(bool keyboard);
  void removeService(ServiceId id);
  // The mapping another tool left behind; `malformed` gives a property of another shape.
  void setMapping(ServiceId id, std::vector<KeyMappingEntry> mapping);
  void setMalformedMapping(ServiceId id);
  void setFailsToWrite(ServiceId id, bool fails);
  void setListFails(bool fails);

  // The driver's effective destination for a usage: the last entry with that source decides;
  // a key without an entry maps to itself.
  HidUsage effectiveUsage(ServiceId id, HidUsage usage) const;
  std::optional<std::vector<KeyMappingEntry>> mapping(ServiceId id) const;
  // Every list written, once per write (a write reaches all keyboards at once).
  const std::vector<std::vector<KeyMappingEntry>>& writes() const;
  void setWriteObserver(std::function<void(const std::vector<KeyMappingEntry>&)> observer);

 private:
  class Client;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quintrel
