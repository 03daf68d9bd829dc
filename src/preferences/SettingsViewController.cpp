/*
 * Connects the controls of the settings tab to the stored settings, the host and the update
 * checker. viewDidLoad copies the stored state into the controls and then subscribes to the two
 * settings whose later changes must show here. After that, each user action reads its control and
 * passes the new state on, to the setting, the host or the update checker. Where the host can
 * refuse a change, it is asked before the setting is written.
 */
#include "preferences/SettingsViewController.h"

#include "base/BundleInfo.h"
#include "logging/Logging.h"
#include "ports/UpdateChecker.h"
#include "preferences/PreferenceMenus.h"
#include "preferences/PreferencesHost.h"
#include "preferences/SwitchBox.h"
#include "preferences/VersionText.h"
#include "settings/Defaults.h"

namespace quintrel {

SettingsViewController::SettingsViewController(PreferencesEnvironment& env, SettingsViews views)
    : env_(env), views_(views) {}

void SettingsViewController::viewDidLoad() {
  Defaults& d = env_.defaults;
  views_.launchOnLoginCheckbox.setOn(d.launchOnLogin().value());
  showRelaunchRow();
  SwitchBox::show(views_.wakeRelaunchCheckbox, d.autoRestartOnWake());
  views_.hideMenuBarIconCheckbox.setOn(d.hideMenuBarIcon().value());
  views_.menuBarIconSelect.setItems(PreferenceMenus::statusIcons());
  // The items have to be in the menu before one can be selected. Their tags are the raw values of
  // the icon setting, which selectMenuBarIcon turns back into a setting value.
  views_.menuBarIconSelect.selectItem(rawValue(d.statusIcon().value()));
  views_.checkForUpdatesAutomaticallyCheckbox.setOn(d.automaticUpdateChecks().value());
  SwitchBox::show(views_.iCloudSyncCheckbox, d.iCloudSync());
  views_.versionButton.setText(VersionText::of(env_.bundle, "v"));

  // The relaunch only matters with the trackpad slide, which the hyper key tab switches.
  settingsChanged_.push_back(
      d.oneSwipeFromTop().onChange([this](const Notification&) { showRelaunchRow(); }));
  // The update mechanism keeps its switch in this setting; the box follows it both ways.
  settingsChanged_.push_back(d.automaticUpdateChecks().onChange([this](const Notification&) {
    views_.checkForUpdatesAutomaticallyCheckbox.setOn(
        env_.defaults.automaticUpdateChecks().value());
  }));
}

void SettingsViewController::showRelaunchRow() {
  // Runs at load and again on each change of the slide setting. Only the row's visibility changes;
  // the stored relaunch choice stays as it was while the row is hidden.
  views_.wakeRelaunchStackView.setHidden(!env_.defaults.oneSwipeFromTop().isOn());
}

void SettingsViewController::toggleLaunchOnLogin() {
  const bool on = views_.launchOnLoginCheckbox.isOn();
  // The host goes first because it can fail. On failure the setting is left untouched and the box
  // is put back to the stored value, so both still agree.
  if (!env_.host.setLaunchOnLogin(on)) {
    // The setting keeps saying what the system does.
    env_.logging.warning(std::string("Could not switch start at login ") + (on ? "on" : "off"));
    views_.launchOnLoginCheckbox.setOn(env_.defaults.launchOnLogin().value());
    return;
  }
  env_.defaults.launchOnLogin().set(on);
}

void SettingsViewController::toggleRelaunchOnWake() {
  SwitchBox::store(views_.wakeRelaunchCheckbox, env_.defaults.autoRestartOnWake());
}

void SettingsViewController::toggleHideMenuBarIcon() {
  // Stored before the host is told to refresh, so that a refresh which reads the setting finds the
  // new value.
  env_.defaults.hideMenuBarIcon().set(views_.hideMenuBarIconCheckbox.isOn());
  env_.host.refreshStatusItem();
}

void SettingsViewController::selectMenuBarIcon() {
  const auto tag = views_.menuBarIconSelect.selectedTag();
  // Without a selected item there is no tag, and both the setting and the image stay as they are.
  if (!tag) return;
  auto& icon = env_.defaults.statusIcon();
  icon.set(icon.resolve(*tag));
  // The image is chosen from the value read back from the setting, not from the raw tag, so the
  // status item matches what was stored.
  env_.host.setStatusItemImage(icon.value() == StatusIcon::hyperIcon ? "HyperStatusTemplate"
                                                                     : "StatusTemplate");
}

void SettingsViewController::toggleCheckForUpdatesAutomatically() {
  // The box's state goes to the update checker, not to the setting. The observer made in
  // viewDidLoad sets the box again whenever the setting changes.
  env_.updates.setAutomaticallyChecksForUpdates(
      views_.checkForUpdatesAutomaticallyCheckbox.isOn());
}

void SettingsViewController::toggleICloudSync() {
  SwitchBox::store(views_.iCloudSyncCheckbox, env_.defaults.iCloudSync());
}

void SettingsViewController::checkForUpdates() { env_.updates.checkForUpdates(); }

}  // namespace quintrel
