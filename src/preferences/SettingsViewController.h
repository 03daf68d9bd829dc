#pragma once

#include <vector>

#include "base/NotificationCenter.h"
#include "ports/SettingsViews.h"
#include "preferences/PreferencesEnvironment.h"

namespace quintrel {

// The settings tab: start at login, relaunch after wake, the status item's visibility and
// icon, cloud sync of the configuration, update checks, and the version. Main thread.
class SettingsViewController {
 public:
  SettingsViewController(PreferencesEnvironment& env, SettingsViews views);
  SettingsViewController(const SettingsViewController&) = delete;
  SettingsViewController& operator=(const SettingsViewController&) = delete;

  void viewDidLoad();

  void toggleLaunchOnLogin();
  void toggleRelaunchOnWake();
  void toggleHideMenuBarIcon();
  void selectMenuBarIcon();
  void toggleCheckForUpdatesAutomatically();
  void toggleICloudSync();
  void checkForUpdates();

 private:
  void showRelaunchRow();

  PreferencesEnvironment& env_;
  SettingsViews views_;
  std::vector<NotificationCenter::Subscription> settingsChanged_;
};

}  // namespace quintrel
