/*
 * Decides who hears of a changed setting. Subscribing puts a key in the observed set, while the
 * hook and its key list are installed separately. After a change, didSet looks at all three under
 * the one mutex, then posts the update, runs the hook, does both or does neither.
 */
#include "settings/SettingsContext.h"

#include <algorithm>

namespace quintrel {

NotificationCenter::Subscription SettingsContext::observe(
    const std::string& key, std::function<void(const Notification&)> callback) {
  {
    // Marked before subscribing, so that once the subscription exists didSet no longer skips the
    // key.
    std::lock_guard lock(mutex_);
    observed_.insert(key);
  }
  return notifications_.subscribe(key, std::move(callback));
}

bool SettingsContext::isObserved(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return observed_.contains(key);
}

void SettingsContext::setSyncHook(SyncHook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void SettingsContext::setSynchronisedKeys(std::vector<std::string> keys) {
  std::lock_guard lock(mutex_);
  synchronised_ = std::move(keys);
}

std::vector<std::string> SettingsContext::synchronisedKeys() const {
  std::lock_guard lock(mutex_);
  return synchronised_;
}

void SettingsContext::didSet(const std::string& key, DefaultUpdate update) {
  bool observed = false;
  // Stays empty unless a hook is installed and the key is in its list. The copy lets setSyncHook
  // replace hook_ while this call still runs the earlier one.
  SyncHook hook;
  {
    std::lock_guard lock(mutex_);
    observed = observed_.contains(key);
    if (hook_ &&
        std::find(synchronised_.begin(), synchronised_.end(), key) != synchronised_.end()) {
      hook = hook_;
    }
  }
  // Observers and the hook run without the lock: they may read or set settings themselves.
  if (observed) notifications_.post(key, std::move(update));
  if (hook) hook(key);
}

}  // namespace quintrel
