#pragma once

#include <QFileSystemWatcher>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "base/NotificationCenter.h"
#include "ports/CloudKeyValueStore.h"

namespace quintrel {

// The cloud store as one JSON document (an object of strings) in a folder the user's own sync
// service shares between machines: Nextcloud, Syncthing, Dropbox. Writes replace the file
// atomically; the folder is watched, and when another machine's copy arrives the keys whose
// values differ are announced. Without a folder the values stay in memory.
class FolderCloudKeyValueStore : public CloudKeyValueStore {
 public:
  static constexpr const char* kFileName = "quintrel-sync.json";
  using Report = std::function<void(const std::string& line)>;

  // `report` gets one line for each document that cannot be read or written.
  explicit FolderCloudKeyValueStore(Report report);

  // Reads the folder's document (if any) and watches it from now on. Main thread.
  void setFolder(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path documentPath() const { return folder_ / kFileName; }

  std::optional<std::string> string(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  [[nodiscard]] NotificationCenter::Subscription observeExternalChanges(
      ChangeHandler handler) override;

  // Reads the document again and announces what changed; the watcher calls it.
  void reload();

 private:
  // Nothing when the file is missing; an error line when it is not an object of strings.
  std::optional<std::map<std::string, std::string>> read(std::string& error) const;

  Report report_;
  std::filesystem::path folder_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
  NotificationCenter observers_;
};

}  // namespace quintrel
