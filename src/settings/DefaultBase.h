#pragma once

#include <functional>
#include <string>

#include "base/NotificationCenter.h"
#include "settings/Default.h"
#include "settings/SettingsContext.h"

namespace quintrel {

// The part every setting class shares: its key, the context it reads and writes through,
// and change subscriptions.
class DefaultBase : public Default {
 public:
  DefaultBase(const DefaultBase&) = delete;
  DefaultBase& operator=(const DefaultBase&) = delete;

  const std::string& key() const final { return key_; }

  // The callback runs synchronously on the thread that sets the value; the notification's
  // object is a DefaultUpdate.
  [[nodiscard]] NotificationCenter::Subscription onChange(
      std::function<void(const Notification&)> callback) {
    return context_.observe(key_, std::move(callback));
  }

 protected:
  DefaultBase(SettingsContext& context, std::string key)
      : context_(context), key_(std::move(key)) {}

  SettingsStore& store() const { return context_.store(); }
  void didSet(DefaultUpdate update) { context_.didSet(key_, std::move(update)); }

  SettingsContext& context_;

 private:
  const std::string key_;
};

}  // namespace quintrel
