/*
 * Covers the settings tab and the version texts of the about window. The tab's controller passes
 * the user's choices to the host and the update checker, both simulated here, and stores them in
 * the defaults; the tests compare what those two were asked with what was stored. Start at login
 * is the case where the order matters, since the system may refuse. As on the other tabs, a test
 * changes the control first and then calls the controller method.
 */
#include <gtest/gtest.h>

#include "PreferencesTestSupport.h"
#include "preferences/AboutWindowController.h"
#include "preferences/VersionText.h"

namespace quintrel::testing {
namespace {

TEST(SettingsTab, VersionTextsComeFromTheBundle) {
  PreferencesWorld w;
  // Filled in before the window opens, so the button can take its text from these values.
  w.bundle.shortVersion = "2.1";
  w.bundle.version = "214";
  w.bundle.copyright = "Copyright © 2026 Vantorel";
  EXPECT_EQ(w.open().settings.versionButton.text(), "v2.1 (214)");

  AboutWindowController about(w.bundle, w.windows);
  about.show();
  about.show();
  // The second show() brings back the same window: one window, shown twice.
  ASSERT_EQ(w.windows.aboutWindows.size(), 1u);
  EXPECT_EQ(w.windows.aboutWindows[0]->showCount, 2);
  EXPECT_EQ(w.windows.aboutWindows[0]->versionField.text(), "Version 2.1 (214)");
  EXPECT_EQ(w.windows.aboutWindows[0]->copyrightField.text(), "Copyright © 2026 Vantorel");

  // A package that does not state a part leaves it out.
  BundleInfo partial;
  partial.shortVersion = "2.1";
  EXPECT_EQ(VersionText::of(partial, "v"), "v2.1");
  // Clears the short version left from the case above, so that only the build number is stated.
  partial = {};
  partial.version = "214";
  // The prefix belongs to the short version and goes away with it: 214 alone gives "(214)", not
  // "Version (214)".
  EXPECT_EQ(VersionText::of(partial, "Version "), "(214)");
  EXPECT_EQ(VersionText::of(BundleInfo{}, "v"), "");
}

TEST(SettingsTab, ControlsStartFromTheSettings) {
  // Some settings are plain booleans and take true; others also know an unset state and take kOn.
  PreferencesWorld w({{"launchOnLogin", true}, {"autoRestartOnWake", kOn},
                      {"hideMenuBarIcon", true}, {"statusIcon", integer(2)},
                      {"automaticUpdateChecks", true}, {"iCloudSync", kOn}});
  auto& v = w.open().settings;
  EXPECT_TRUE(v.launchOnLoginCheckbox.isOn());
  EXPECT_TRUE(v.wakeRelaunchStackView.isHidden());  // the trackpad slide is off
  // The box follows its setting even while its row is hidden.
  EXPECT_TRUE(v.wakeRelaunchCheckbox.isOn());
  EXPECT_TRUE(v.hideMenuBarIconCheckbox.isOn());
  EXPECT_EQ(v.menuBarIconSelect.selectedTag(), 2);
  EXPECT_TRUE(v.checkForUpdatesAutomaticallyCheckbox.isOn());
  EXPECT_TRUE(v.iCloudSyncCheckbox.isOn());
}

TEST(SettingsTab, StartAtLoginIsStoredOnlyWhenTheSystemTookIt) {
  PreferencesWorld w;
  auto& v = w.open().settings;
  v.launchOnLoginCheckbox.click();
  w.window.settings()->toggleLaunchOnLogin();
  EXPECT_TRUE(w.defaults().launchOnLogin().value());

  // From here on the host refuses. The click clears the box, but the setting and the box must both
  // end up on again, since the system still starts the program.
  w.host.acceptsLaunchOnLogin = false;
  v.launchOnLoginCheckbox.click();
  w.window.settings()->toggleLaunchOnLogin();
  // The second request shows that the host was really asked before the change was dropped.
  EXPECT_EQ(w.host.launchOnLoginRequests, (std::vector<bool>{true, false}));
  EXPECT_TRUE(w.defaults().launchOnLogin().value());
  EXPECT_TRUE(v.launchOnLoginCheckbox.isOn());
}

TEST(SettingsTab, StatusItemChoices) {
  PreferencesWorld w;
  auto& v = w.open().settings;
  v.hideMenuBarIconCheckbox.click();
  w.window.settings()->toggleHideMenuBarIcon();
  EXPECT_TRUE(w.defaults().hideMenuBarIcon().value());
  EXPECT_EQ(w.host.statusItemRefreshes, 1);

  // Tag 2 comes first and 1 second, so the last round has to switch away from the icon just
  // chosen.
  for (const auto& [tag, icon, image] :
       {std::tuple{2, StatusIcon::hyperIcon, "HyperStatusTemplate"},
        std::tuple{1, StatusIcon::productIcon, "StatusTemplate"}}) {
    v.menuBarIconSelect.pickTag(tag);
    w.window.settings()->selectMenuBarIcon();
    EXPECT_EQ(w.defaults().statusIcon().value(), icon);
    EXPECT_EQ(w.host.statusItemImages.back(), image);
  }
}

TEST(SettingsTab, UpdateChecksAndCloudSync) {
  PreferencesWorld w;
  auto& v = w.open().settings;
  // The controller pointer is null until the window has been opened, so this must come after
  // w.open().
  auto& settings = *w.window.settings();
  settings.checkForUpdates();
  EXPECT_EQ(w.updates.checks(), 1);

  // The box and the update mechanism's own switch stay in step both ways.
  v.checkForUpdatesAutomaticallyCheckbox.click();
  settings.toggleCheckForUpdatesAutomatically();
  EXPECT_TRUE(w.updates.automaticallyChecksForUpdates());
  // Switched off at the checker itself, without a controller call, so the box has to follow by
  // observing.
  w.updates.setAutomaticallyChecksForUpdates(false);
  EXPECT_FALSE(v.checkForUpdatesAutomaticallyCheckbox.isOn());

  v.iCloudSyncCheckbox.click();
  settings.toggleICloudSync();
  EXPECT_EQ(w.defaults().iCloudSync().value(), OptionalBool::userEnabled);
  v.iCloudSyncCheckbox.click();
  settings.toggleICloudSync();
  // Switching off stores userDisabled, which stays distinct from a setting never touched.
  EXPECT_EQ(w.defaults().iCloudSync().value(), OptionalBool::userDisabled);

  // The simulated box takes the click although its row is hidden while the trackpad slide is off.
  v.wakeRelaunchCheckbox.click();
  settings.toggleRelaunchOnWake();
  EXPECT_EQ(w.defaults().autoRestartOnWake().value(), OptionalBool::userEnabled);
}

}  // namespace
}  // namespace quintrel::testing
