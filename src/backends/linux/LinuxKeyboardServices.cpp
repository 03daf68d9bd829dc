/*
 * Keeps one entry per keyboard in a table guarded by a single mutex. The table is held through a
 * shared_ptr that each client copies, so a client keeps working even after the object that made it
 * is gone. A mapping set through a client goes first to the keyboard's callback and is recorded
 * only if that succeeds. The last recorded mapping also seeds services added later.
 */
#include "backends/linux/LinuxKeyboardServices.h"

namespace quintrel {

struct LinuxKeyboardServices::State {
  struct Service {
    Apply apply;
    std::optional<std::vector<KeyMappingEntry>> mapping;
  };
  mutable std::mutex mutex;
  std::map<ServiceId, Service> services;
  std::optional<std::vector<KeyMappingEntry>> latest;
  ServiceId nextId = 1;
};

class LinuxKeyboardServices::Client : public KeyboardServiceClient {
 public:
  explicit Client(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::optional<std::vector<ServiceId>> services() override {
    std::lock_guard lock(state_->mutex);
    std::vector<ServiceId> ids;
    for (const auto& [id, service] : state_->services) ids.push_back(id);
    return ids;
  }
  bool conformsTo(ServiceId id, std::uint32_t usagePage, std::uint32_t usage) override {
    std::lock_guard lock(state_->mutex);
    // In the HID usage tables, page 1 with usage 6 is a keyboard, the one kind every service here
    // reports.
    return state_->services.count(id) && usagePage == 1 && usage == 6;
  }
  std::optional<std::vector<KeyMappingEntry>> userKeyMapping(ServiceId id) override {
    std::lock_guard lock(state_->mutex);
    auto it = state_->services.find(id);
    if (it == state_->services.end()) return std::nullopt;
    return it->second.mapping;
  }
  bool setUserKeyMapping(ServiceId id, const std::vector<KeyMappingEntry>& mapping) override {
    Apply apply;
    {
      std::lock_guard lock(state_->mutex);
      auto it = state_->services.find(id);
      if (it == state_->services.end()) return false;
      apply = it->second.apply;
    }
    // The callback runs on a copy with the mutex released, so it may call back into this class
    // without deadlock. The service can be removed meanwhile, hence the second lookup below.
    if (apply && !apply(mapping)) return false;
    std::lock_guard lock(state_->mutex);
    auto it = state_->services.find(id);
    if (it == state_->services.end()) return false;
    it->second.mapping = mapping;
    state_->latest = mapping;
    return true;
  }

 private:
  std::shared_ptr<State> state_;
};

LinuxKeyboardServices::LinuxKeyboardServices() : state_(std::make_shared<State>()) {}
LinuxKeyboardServices::~LinuxKeyboardServices() = default;

std::unique_ptr<KeyboardServiceClient> LinuxKeyboardServices::createClient() {
  return std::make_unique<Client>(state_);
}

LinuxKeyboardServices::ServiceId LinuxKeyboardServices::addService(
    Apply apply, std::optional<std::vector<KeyMappingEntry>>& mappingNow) {
  std::lock_guard lock(state_->mutex);
  // Ids only count up, so a removed service's id is not given to a later one.
  const ServiceId id = state_->nextId++;
  state_->services[id].apply = std::move(apply);
  state_->services[id].mapping = state_->latest;
  mappingNow = state_->latest;
  return id;
}

void LinuxKeyboardServices::removeService(ServiceId id) {
  std::lock_guard lock(state_->mutex);
  state_->services.erase(id);
}

std::optional<std::vector<KeyMappingEntry>> LinuxKeyboardServices::mapping(ServiceId id) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->services.find(id);
  if (it == state_->services.end()) return std::nullopt;
  return it->second.mapping;
}

}  // namespace quintrel
