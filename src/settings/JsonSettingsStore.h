#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
// so every value comes back with the type it was written with. Problems never stop the
// program: they are reported through the diagnostics sink, one line each, and the values stay
// in memory.
//
// Several processes share the document (the program, quintrel-defaults, the cloud import):
// every change is a read-modify-write under an exclusive lock on "settings.json.lock" beside
// it, so a change made elsewhere since the last look is taken in, never written over. reload()
// takes in what others wrote (the program calls it when the file changes).
//
// - A document that is not JSON, or not an object, is moved aside to
//   "settings.json.corrupt-<UTC time>" with one log line; the values in memory stay and are
//   written to a fresh document with the next change. The old file is never overwritten. If it
//   cannot be moved (or the file cannot be read at all), nothing is written to that path for
//   the rest of the run.
// - An entry of an unknown shape reads as absent but is kept in the file as it was.
// - A failed write (say, a read-only file or folder) keeps the value in memory.
class JsonSettingsStore : public SettingsStore {
 public:
  using Diagnostics = std::function<void(const std::string& line)>;

  // A document's readable values and the entries kept as they were.
  struct Document {
    std::map<std::string, SettingValue> values;
    std::map<std::string, nlohmann::json> unreadable;
    std::map<std::string, std::string> problems;  // why each unreadable entry is unreadable
  };
  static constexpr std::size_t kMaxDocumentBytes = 16u * 1024 * 1024;

  explicit JsonSettingsStore(Diagnostics diagnostics, std::filesystem::path path = defaultPath());

  static std::filesystem::path defaultPath();
  const std::filesystem::path& path() const { return path_; }

  // The document in `text`, or why it is not a settings document.
  static std::variant<Document, std::string> parse(std::string_view text);
  static std::string serialize(const Document& document);

  std::optional<SettingValue> value(const std::string& key) const override;
  void setValue(const std::string& key, SettingValue value) override;
  void remove(const std::string& key) override;
  std::vector<std::pair<std::string, SettingValue>> entries() const override;

  // Takes in the document as another process left it. Answers the keys whose value changed
  // since the store last told (changes it took in while writing included).
  std::vector<std::string> reload() override;

  // False once a change could not be written to the file (it then lives in memory only).
  bool persisted() const;
  // Where a corrupt document was moved, when this store moved one.
  std::optional<std::filesystem::path> movedAside() const;

 private:
  enum class Read { missing, read, corrupt, offLimits };
  Read readLocked(Document& document, std::string& reason);  // with mutex_ held
  // Reads the file and makes it the store's state; false when the file cannot be used.
  bool refreshLocked();  // with mutex_ held
  void takeDocumentLocked(Document document);
  void moveAside(const std::string& reason);
  void save();  // with mutex_ held
  void report(const std::string& line) const;
  std::filesystem::path lockPath() const;

  const Diagnostics diagnostics_;
  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::map<std::string, SettingValue> values_;
  // Entries the store could not read, written back untouched.
  std::map<std::string, nlohmann::json> unreadable_;
  // Keys another process changed, not yet answered by reload().
  std::set<std::string> changedElsewhere_;
  std::optional<std::filesystem::path> movedAside_;
  bool fileOffLimits_ = false;  // an unreadable or unmovable document is never replaced
  bool persisted_ = true;
  bool failing_ = false;        // the last write failed; reported once until one succeeds
};

}  // namespace quintrel
