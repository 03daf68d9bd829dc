/*
 * Stands in for the login-item service by recording requests and answering them from preset
 * failures. The two failure settings are independent: a countdown governs login-item changes,
 * while a lasting error governs main-app registration.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/LoginItemService.h"

namespace quintrel {

// Records login-item changes; a test can make the next calls fail.
class SimLoginItemService : public LoginItemService {
 public:
  struct Change {
    std::string identifier;
    bool enabled;
    bool operator==(const Change&) const = default;
  };

  bool setLoginItemEnabled(const std::string& identifier, bool enabled) override {
    // Recorded before the failure check, so refused changes appear in the list too.
    changes_.push_back({identifier, enabled});
    // After failLoginItem(2) the next two calls return false and the third succeeds.
    if (loginItemFailures_ > 0) {
      --loginItemFailures_;
      return false;
    }
    return true;
  }
  bool isMainAppEnabled() const override { return mainAppEnabled_; }
  std::optional<std::string> registerMainApp() override {
    ++registrations_;
    // The attempt is already counted, but an error leaves the enabled state as it was.
    if (serviceError_) return serviceError_;
    mainAppEnabled_ = true;
    return std::nullopt;
  }
  std::optional<std::string> unregisterMainApp() override {
    ++unregistrations_;
    if (serviceError_) return serviceError_;
    mainAppEnabled_ = false;
    return std::nullopt;
  }

  // The next `count` login-item changes are refused.
  void failLoginItem(int count) { loginItemFailures_ = count; }
  // Every registration call answers this error until cleared.
  void setServiceError(std::optional<std::string> error) { serviceError_ = std::move(error); }
  // Changes the state directly, without counting a registration and regardless of a set error.
  void setMainAppEnabled(bool enabled) { mainAppEnabled_ = enabled; }

  const std::vector<Change>& changes() const { return changes_; }
  int registrations() const { return registrations_; }
  int unregistrations() const { return unregistrations_; }

 private:
  std::vector<Change> changes_;
  int loginItemFailures_ = 0;
  std::optional<std::string> serviceError_;
  bool mainAppEnabled_ = false;
  int registrations_ = 0;
  int unregistrations_ = 0;
};

}  // namespace quintrel
