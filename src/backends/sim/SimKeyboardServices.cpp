/*
 * Keeps a table of simulated services in one State that the owner shares with the clients it
 * creates, so a mapping written through one client is at once visible to the others and to
 * effectiveUsage. The setters shape the table and its failures, and clients read and write it
 * through the port. Shared ownership keeps the table alive for a client that outlives its creator.
 */
#include "backends/sim/SimKeyboardServices.h"

namespace quintrel {

struct SimKeyboardServices::State {
  struct Service {
    bool keyboard = true;
    bool malformed = false;
    bool failsToWrite = false;
    std::optional<std::vector<KeyMappingEntry>> mapping;
  };
  std::map<ServiceId, Service> services;
  ServiceId nextId = 1;
  bool listFails = false;
  std::vector<std::vector<KeyMappingEntry>> writes;
  std::function<void(const std::vector<KeyMappingEntry>&)> observer;
};

class SimKeyboardServices::Client : public KeyboardServiceClient {
 public:
  explicit Client(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::optional<std::vector<ServiceId>> services() override {
    if (state_->listFails) return std::nullopt;
    std::vector<ServiceId> ids;
    for (const auto& [id, service] : state_->services) ids.push_back(id);
    return ids;
  }
  bool conformsTo(ServiceId id, std::uint32_t usagePage, std::uint32_t usage) override {
    auto it = state_->services.find(id);
    return it != state_->services.end() && it->second.keyboard && usagePage == 1 && usage == 6;
  }
  std::optional<std::vector<KeyMappingEntry>> userKeyMapping(ServiceId id) override {
    auto it = state_->services.find(id);
    // A missing service and a malformed property both read as nullopt, just like a service whose
    // mapping was never set.
    if (it == state_->services.end() || it->second.malformed) return std::nullopt;
    return it->second.mapping;
  }
  bool setUserKeyMapping(ServiceId id, const std::vector<KeyMappingEntry>& mapping) override {
    auto it = state_->services.find(id);
    // A refused write leaves the old mapping in place and does not use up this client's one
    // recorded write.
    if (it == state_->services.end() || it->second.failsToWrite) return false;
    it->second.mapping = mapping;
    it->second.malformed = false;
    // Setting one list on three keyboards through the same client gives one entry in writes and
    // one observer call. Later lists set through that client still change mappings but are not
    // recorded; recording again takes a new client.
    if (!wrote_) {
      wrote_ = true;
      state_->writes.push_back(mapping);
      if (state_->observer) state_->observer(mapping);
    }
    return true;
  }

 private:
  std::shared_ptr<State> state_;
  bool wrote_ = false;
};

SimKeyboardServices::SimKeyboardServices() : state_(std::make_shared<State>()) {}
SimKeyboardServices::~SimKeyboardServices() = default;

std::unique_ptr<KeyboardServiceClient> SimKeyboardServices::createClient() {
  return std::make_unique<Client>(state_);
}

SimKeyboardServices::ServiceId SimKeyboardServices::addService(bool keyboard) {
  const ServiceId id = state_->nextId++;
  state_->services[id].keyboard = keyboard;
  return id;
}

void SimKeyboardServices::removeService(ServiceId id) { state_->services.erase(id); }

void SimKeyboardServices::setMapping(ServiceId id, std::vector<KeyMappingEntry> mapping) {
  // operator[] inserts a default Service for an unknown id, and that default counts as a keyboard.
  state_->services[id].mapping = std::move(mapping);
  state_->services[id].malformed = false;
}

void SimKeyboardServices::setMalformedMapping(ServiceId id) {
  state_->services[id].mapping.reset();
  state_->services[id].malformed = true;
}

void SimKeyboardServices::setFailsToWrite(ServiceId id, bool fails) {
  state_->services[id].failsToWrite = fails;
}

void SimKeyboardServices::setListFails(bool fails) { state_->listFails = fails; }

HidUsage SimKeyboardServices::effectiveUsage(ServiceId id, HidUsage usage) const {
  auto it = state_->services.find(id);
  if (it == state_->services.end() || !it->second.mapping) return usage;
  HidUsage result = usage;
  for (const auto& entry : *it->second.mapping) {
    // The comparison uses the original usage, so entries do not chain: 4 to 5 followed by 5 to 6
    // turns 4 into 5. There is no early exit, so 4 to 5 followed by 4 to 6 gives 6.
    if (entry.source == KeyMappingEntry::kKeyboardPage + usage) {
      result = entry.destinationUsage();
    }
  }
  return result;
}

std::optional<std::vector<KeyMappingEntry>> SimKeyboardServices::mapping(ServiceId id) const {
  auto it = state_->services.find(id);
  if (it == state_->services.end()) return std::nullopt;
  return it->second.mapping;
}

const std::vector<std::vector<KeyMappingEntry>>& SimKeyboardServices::writes() const {
  return state_->writes;
}

void SimKeyboardServices::setWriteObserver(
    std::function<void(const std::vector<KeyMappingEntry>&)> observer) {
  state_->observer = std::move(observer);
}

}  // namespace quintrel
