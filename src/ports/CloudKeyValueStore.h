#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"

namespace quintrel {

// What the store reports when another device changed some of its values.
struct CloudKeyValueChange {
  // The keys that changed; absent when the platform's notice did not say (or said it in a
  // shape we do not understand).
  std::optional<std::vector<std::string>> changedKeys;
};

// The user's cloud key-value store, shared by the user's machines: strings by key, and a
// notice when another device changed values. Our own writes are not announced back to us.
class CloudKeyValueStore {
 public:
  using ChangeHandler = std::function<void(const CloudKeyValueChange&)>;

  virtual ~CloudKeyValueStore() = default;

  // Nothing when the key holds no string.
  virtual std::optional<std::string> string(const std::string& key) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;

  // The handler may run on any thread; it stops being called once the subscription ends.
  [[nodiscard]] virtual NotificationCenter::Subscription observeExternalChanges(
      ChangeHandler handler) = 0;
};

}  // namespace quintrel
