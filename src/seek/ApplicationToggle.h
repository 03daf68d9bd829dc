#pragma once

#include <optional>
#include <set>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/Workspace.h"
#include "settings/Defaults.h"

namespace quintrel {

// Switches the whole program off for chosen applications. Tracks the frontmost application,
// keeps the block list (disabledApps) and the allow list (enabledApps, used when the
// whitelist setting is on), and posts "frontmostAppToggle" with true when the program
// becomes off for the frontmost application and false when it becomes on again.
// Main thread only.
class ApplicationToggle {
 public:
  static constexpr const char* kNotification = "frontmostAppToggle";
  static constexpr const char* kOwnBundleIdentifier = "com.vantorel.Quintrel";
  // Always off while the login window is in front (block-list mode).
  static constexpr const char* kLoginWindow = "com.apple.loginwindow";

  ApplicationToggle(Runtime& runtime, Workspace& workspace, Defaults& defaults, Logging& log);

  void refreshFrontApp();
  void disableForFrontApp();
  void enableForFrontApp();

  const std::set<std::string>& disabledApps() const { return disabledApps_; }
  const std::set<std::string>& enabledApps() const { return enabledApps_; }
  const std::optional<std::string>& frontAppId() const { return frontAppId_; }
  const std::optional<std::string>& frontAppName() const { return frontAppName_; }
  bool disabledForApp() const { return disabledForApp_; }

 private:
  void receiveFrontAppChange(const Notification& note);
  void setFrontApp(const RunningApplication& app);
  void recompute();
  bool allowListMode() const;
  void post(bool off);
  std::set<std::string> load(StringDefault& setting, const char* key);
  void save(StringDefault& setting, const std::set<std::string>& apps);

  Runtime& runtime_;
  Workspace& workspace_;
  Defaults& defaults_;
  Logging& log_;
  std::set<std::string> disabledApps_;
  std::set<std::string> enabledApps_;
  std::optional<std::string> frontAppId_ = std::string(kOwnBundleIdentifier);
  std::optional<std::string> frontAppName_ = std::string("Quintrel");
  bool disabledForApp_ = false;
  NotificationCenter::Subscription activation_;
};

}  // namespace quintrel
