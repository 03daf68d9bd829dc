#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "settings/DefaultUpdate.h"
#include "settings/SettingsStore.h"

namespace quintrel {

// What every setting object shares: the domain it reads and writes, the centre it announces
// changes on, the keys somebody observes, and the cloud-upload hook with its key list.
class SettingsContext {
 public:
  using SyncHook = std::function<void(const std::string& key)>;

  SettingsContext(NotificationCenter& notifications, SettingsStore& store)
      : notifications_(notifications), store_(store) {}
  SettingsContext(const SettingsContext&) = delete;
  SettingsContext& operator=(const SettingsContext&) = delete;

  NotificationCenter& notifications() { return notifications_; }
  SettingsStore& store() { return store_; }

  // Subscribes to the key's change notification and marks the key observed for good, so
  // later sets of it announce.
  [[nodiscard]] NotificationCenter::Subscription observe(
      const std::string& key, std::function<void(const Notification&)> callback);
  bool isObserved(const std::string& key) const;

  // The configuration document installs these: a set of a key in `keys` calls `hook`.
  void setSyncHook(SyncHook hook);
  void setSynchronisedKeys(std::vector<std::string> keys);
  std::vector<std::string> synchronisedKeys() const;

  // Called by a setting after it changed its cache and wrote the domain.
  void didSet(const std::string& key, DefaultUpdate update);

 private:
  NotificationCenter& notifications_;
  SettingsStore& store_;
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> observed_;
  std::vector<std::string> synchronised_;
  SyncHook hook_;
};

}  // namespace quintrel
