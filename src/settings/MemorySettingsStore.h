#pragma once

#include <map>
#include <mutex>

#include "settings/SettingsStore.h"

namespace quintrel {

// A settings domain held in memory only: for tests and for running without a file.
class MemorySettingsStore : public SettingsStore {
 public:
  MemorySettingsStore() = default;
  explicit MemorySettingsStore(std::map<std::string, SettingValue> initial);

  std::optional<SettingValue> value(const std::string& key) const override;
  void setValue(const std::string& key, SettingValue value) override;
  void remove(const std::string& key) override;
  std::vector<std::pair<std::string, SettingValue>> entries() const override;

  // Number of writes and removals so far, so tests can tell that nothing was written.
  int writeCount() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, SettingValue> values_;
  int writes_ = 0;
};

}  // namespace quintrel
