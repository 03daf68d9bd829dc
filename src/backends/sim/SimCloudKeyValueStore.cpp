/*
 * Holds values in a map behind a mutex and sends change notices through a separate notification
 * center. Program writes are also logged, while values from elsewhere are not.
 */
#include "backends/sim/SimCloudKeyValueStore.h"

#include <any>

namespace quintrel {

namespace {
constexpr const char* kExternalChange = "externalChange";
}  // namespace

std::optional<std::string> SimCloudKeyValueStore::string(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SimCloudKeyValueStore::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
  // Logs repeats too: storing the same pair twice gives two entries.
  writes_.emplace_back(key, value);
}

NotificationCenter::Subscription SimCloudKeyValueStore::observeExternalChanges(
    ChangeHandler handler) {
  return observers_.subscribe(kExternalChange, [handler = std::move(handler)](
                                                   const Notification& notification) {
    // This cast throws on any other type, so kExternalChange must be posted with a
    // CloudKeyValueChange.
    handler(std::any_cast<const CloudKeyValueChange&>(notification.object));
  });
}

std::vector<std::pair<std::string, std::string>> SimCloudKeyValueStore::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void SimCloudKeyValueStore::setFromElsewhere(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

void SimCloudKeyValueStore::announceExternalChange(CloudKeyValueChange change) {
  // Posted without holding mutex_, so a handler can call string() or setString() without deadlock.
  observers_.post(kExternalChange, std::move(change));
}

void SimCloudKeyValueStore::receiveFromElsewhere(const std::string& key,
                                                 const std::string& value) {
  // Stored before the notice, so a handler that reads the key finds the new value.
  setFromElsewhere(key, value);
  announceExternalChange({std::vector<std::string>{key}});
}

}  // namespace quintrel
