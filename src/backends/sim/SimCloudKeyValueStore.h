#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ports/CloudKeyValueStore.h"

namespace quintrel {

// A cloud store in memory. It records what the program stored and lets a test play the
// other machine: store a value from elsewhere and announce the change.
class SimCloudKeyValueStore : public CloudKeyValueStore {
 public:
  std::optional<std::string> string(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  [[nodiscard]] NotificationCenter::Subscription observeExternalChanges(
      ChangeHandler handler) override;

  // Every (key, value) the program stored, in order.
  std::vector<std::pair<std::string, std::string>> writes() const;

  // Another device stores a value; nothing is announced until announceExternalChange.
  void setFromElsewhere(const std::string& key, const std::string& value);
  // Delivers the change notice to every observer, synchronously on this thread.
  void announceExternalChange(CloudKeyValueChange change);
  // setFromElsewhere and a notice naming that key.
  void receiveFromElsewhere(const std::string& key, const std::string& value);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
  std::vector<std::pair<std::string, std::string>> writes_;
  NotificationCenter observers_;
};

}  // namespace quintrel
