/*
 * Keeps a map of strings in memory and mirrors it in a JSON document in the chosen folder.
 * setString() changes the map and then writes it whole; a change in the folder makes reload() read
 * the document, swap the map and announce the keys that are new or different. The mutex guards
 * only the map, and is held neither during file access nor while observers run.
 */
#include "backends/qt/FolderCloudKeyValueStore.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/AtomicFile.h"

namespace quintrel {

namespace {
constexpr const char* kChanged = "changed";
}  // namespace

FolderCloudKeyValueStore::FolderCloudKeyValueStore(Report report) : report_(std::move(report)) {}

void FolderCloudKeyValueStore::setFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  // A fresh watcher drops the watch on the previous folder together with its connection. With an
  // empty path it watches nothing and the values stay in memory.
  watcher_ = std::make_unique<QFileSystemWatcher>();
  if (folder_.empty()) return;
  // The folder is watched, not the file: an atomic replace makes the file a new one.
  watcher_->addPath(QString::fromStdString(folder_.string()));
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this] { reload(); });
  reload();
}

std::optional<std::map<std::string, std::string>> FolderCloudKeyValueStore::read(
    std::string& error) const {
  std::ifstream in(documentPath(), std::ios::binary);
  // The error stays empty here, which is how reload() tells a missing document from a bad one and
  // stays silent.
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the error below.
  const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
  if (!document.is_object()) {
    error = documentPath().string() + ": not a JSON object; the synchronised settings were "
            "left as they are";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : document.items()) {
    // One value of another type rejects the whole document, so a half-read map never replaces the
    // current one.
    if (!value.is_string()) {
      error = documentPath().string() + ": the value of \"" + key +
              "\" is not a string; the synchronised settings were left as they are";
      return std::nullopt;
    }
    values[key] = value.get<std::string>();
  }
  return values;
}

void FolderCloudKeyValueStore::reload() {
  if (folder_.empty()) return;
  std::string error;
  const auto values = read(error);
  if (!error.empty()) {
    if (report_) report_(error);
    return;
  }
  if (!values) return;
  std::vector<std::string> changed;
  {
    // The lock ends before the observers are told: a handler that calls string() would otherwise
    // block on the mutex this thread already holds.
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : *values) {
      auto known = values_.find(key);
      // With {a:1, b:2} known and {a:1, b:3, c:4} read, b and c are announced.
      if (known == values_.end() || known->second != value) changed.push_back(key);
    }
    values_ = *values;
  }
  // Our own writes come back as the same values and announce nothing.
  if (!changed.empty()) observers_.post(kChanged, CloudKeyValueChange{changed});
}

std::optional<std::string> FolderCloudKeyValueStore::string(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void FolderCloudKeyValueStore::setString(const std::string& key, const std::string& value) {
  nlohmann::json document = nlohmann::json::object();
  {
    std::lock_guard lock(mutex_);
    // The map is updated before the file is written, so the reload that the write triggers finds
    // this value already known.
    values_[key] = value;
    for (const auto& [k, v] : values_) document[k] = v;
  }
  if (folder_.empty()) return;
  const std::string failure = writeFileAtomically(documentPath(), document.dump(2) + "\n");
  if (!failure.empty() && report_) report_(failure);
}

NotificationCenter::Subscription FolderCloudKeyValueStore::observeExternalChanges(
    ChangeHandler handler) {
  return observers_.subscribe(kChanged, [handler = std::move(handler)](const Notification& note) {
    if (const auto* change = std::any_cast<CloudKeyValueChange>(&note.object)) handler(*change);
  });
}

}  // namespace quintrel
