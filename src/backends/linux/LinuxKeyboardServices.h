#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ports/KeyboardServices.h"

namespace quintrel {

// One service per keyboard the Linux machine reads. A service's "UserKeyMapping" is the
// mapping last set on it; setting one hands it to the keyboard (which writes it into the
// kernel's keymap where the device allows).
class LinuxKeyboardServices : public KeyboardServices {
 public:
  using ServiceId = KeyboardServiceClient::ServiceId;
  using Apply = std::function<bool(const std::vector<KeyMappingEntry>&)>;

  LinuxKeyboardServices();
  ~LinuxKeyboardServices() override;

  std::unique_ptr<KeyboardServiceClient> createClient() override;

  ServiceId addService(Apply apply);
  void removeService(ServiceId id);
  std::optional<std::vector<KeyMappingEntry>> mapping(ServiceId id) const;

 private:
  class Client;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quintrel
