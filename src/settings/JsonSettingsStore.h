#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/SettingsStore.h"

namespace quintrel {

// The settings domain as a JSON document, by default $XDG_CONFIG_HOME/quintrel/settings.json.
// Each key maps to a one-member object that names the value's type:
//
//   { "physicalKeycode": {"int": 57}, "quickPressTimeout": {"float": 0.4},
//     "doubleShiftTime": {"double": 1.0}, "lastVersion": {"string": "1.2"},
//     "lastCloudSync": {"date": 786000000.0}, "launchOnLogin": {"bool": true} }
//
// so every value comes back with the type it was written with. The whole document is
// rewritten atomically after each change. Problems never stop the program: they are reported
// through the diagnostics sink, one line each, and the values stay in memory.
//
// - A document that is not JSON, or not an object, is moved aside to
//   "settings.json.corrupt-<UTC time>" and the store starts empty; the old file is never
//   overwritten. If it cannot be moved (or the file cannot be read at all), nothing is
//   written to that path for the rest of the run.
// - An entry of an unknown shape reads as absent but is kept in the file as it was.
// - A failed write (say, a read-only directory) keeps the value in memory.
class JsonSettingsStore : public SettingsStore {
 public:
  using Diagnostics = std::function<void(const std::string& line)>;

  explicit JsonSettingsStore(Diagnostics diagnostics, std::filesystem::path path = defaultPath());

  static std::filesystem::path defaultPath();
  const std::filesystem::path& path() const { return path_; }

  std::optional<SettingValue> value(const std::string& key) const override;
  void setValue(const std::string& key, SettingValue value) override;
  void remove(const std::string& key) override;
  std::vector<std::pair<std::string, SettingValue>> entries() const override;

  // False once a change could not be written to the file (it then lives in memory only).
  bool persisted() const;

 private:
  void load();
  void moveAside(const std::string& reason);
  void save();  // with mutex_ held
  void report(const std::string& line) const;

  const Diagnostics diagnostics_;
  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::map<std::string, SettingValue> values_;
  // Entries the store could not read, written back untouched.
  std::map<std::string, nlohmann::json> unreadable_;
  bool fileOffLimits_ = false;  // an unreadable or unmovable document is never replaced
  bool persisted_ = true;
  bool failing_ = false;        // the last write failed; reported once until one succeeds
};

}  // namespace quintrel
