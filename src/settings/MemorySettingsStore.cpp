/*
 * Holds settings in a map behind mutex_ and never touches a file. Reads hand out copies, so no
 * caller keeps a reference into the map after the lock is released.
 */
#include "settings/MemorySettingsStore.h"

namespace quintrel {

MemorySettingsStore::MemorySettingsStore(std::map<std::string, SettingValue> initial)
    : values_(std::move(initial)) {}

std::optional<SettingValue> MemorySettingsStore::value(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemorySettingsStore::setValue(const std::string& key, SettingValue value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, std::move(value));
  ++writes_;
}

void MemorySettingsStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
  // Counts the call, not its effect: removing an absent key still raises the count.
  ++writes_;
}

std::vector<std::pair<std::string, SettingValue>> MemorySettingsStore::entries() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

int MemorySettingsStore::writeCount() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

}  // namespace quintrel
