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

  // A keyboard's service. One plugged in after a mapping was set is given the latest mapping
  // at once, in `mappingNow`, for the keyboard to take before it is read: the program maps a
  // new keyboard only once it has settled (a second later), and its keys would go out unmapped
  // meanwhile (Caps Lock held as Hyper would switch Caps Lock).
  ServiceId addService(Apply apply, std::optional<std::vector<KeyMappingEntry>>& mappingNow);
  void removeService(ServiceId id);
  std::optional<std::vector<KeyMappingEntry>> mapping(ServiceId id) const;

 private:
  class Client;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quintrel
