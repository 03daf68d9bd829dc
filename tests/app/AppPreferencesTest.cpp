/*
 * Works the preferences window against the running simulated application and checks that its
 * controls reach the keyboard mapping, the login registration and the status item. A test opens
 * the window, clicks a simulated checkbox and then calls the matching controller action, which
 * applies the new state. The two steps belong together in that order.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimApplication.h"
#include "keyboard/HidRemap.h"
#include "keyboard/KeyboardPipeline.h"
#include "preferences/HyperSettingsViewController.h"
#include "preferences/PreferencesWindowController.h"
#include "preferences/SettingsViewController.h"

namespace quintrel {
namespace {

// The preferences window as the assembled application makes it: opened from the menu or
// when access is granted, working on the running keyboard, the status item and the login
// registration.

TEST(AppPreferencesTest, WindowOpenedWhileAccessWasMissingWorksOnTheKeyboardStartedAfterIt) {
  SimApplication sim;
  sim.accessibility.setTrusted(false);
  sim.launch();
  sim.accessibility.setTrusted(true);
  // Granted access is noticed as the clock moves; within 0.3 s the window is open and the keyboard
  // has been created.
  sim.advance(Duration(0.3));
  ASSERT_EQ(sim.preferenceWindows.preferencesWindows.size(), 1u);
  ASSERT_NE(sim.app().keyboard(), nullptr);

  SimPreferencesWindow& window = *sim.preferenceWindows.preferencesWindows.front();
  window.hyper.keyRemapCheckbox.click();
  sim.app().prefsWindowController()->hyperSettings()->togglePhysicalKeyRemap();
  // The new mapping is checked after 1.5 s of simulated time rather than straight after the
  // toggle.
  sim.advance(Duration(1.5));
  EXPECT_FALSE(sim.app().keyboard()->hidRemap().mapping().empty());

  // The menu brings back the same window.
  ASSERT_TRUE(sim.choose("openPreferences:"));
  EXPECT_EQ(sim.preferenceWindows.preferencesWindows.size(), 1u);
  // Shown once when access was granted and once from the menu, although just one window was ever
  // made.
  EXPECT_EQ(sim.preferencesShown(), 2);
}

TEST(AppPreferencesTest, StartAtLoginFollowsWhatTheSystemAllows) {
  struct Case {
    const char* name;
    std::optional<std::string> serviceError;
    bool stored;  // launchOnLogin after the click
  };
  const Case cases[] = {
      {"accepted", std::nullopt, true},
      {"refused", "Operation not permitted", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimApplication sim;
    sim.launch();
    sim.loginItems.setServiceError(c.serviceError);
    ASSERT_TRUE(sim.choose("openPreferences:"));
    SimSettingsViews& settings = sim.preferenceWindows.preferencesWindows.front()->settings;
    settings.launchOnLoginCheckbox.click();
    sim.app().prefsWindowController()->settings()->toggleLaunchOnLogin();
    // The count of 1 also shows that the click alone registers nothing. In the refused case the
    // attempt is still counted, but the setting stays false and the checkbox goes back to off.
    EXPECT_EQ(sim.loginItems.registrations(), 1);
    EXPECT_EQ(sim.context.defaults().launchOnLogin().value(), c.stored);
    EXPECT_EQ(settings.launchOnLoginCheckbox.isOn(), c.stored);
  }
}

TEST(AppPreferencesTest, HidingTheIconHidesTheStatusItem) {
  SimApplication sim;
  sim.launch();
  ASSERT_TRUE(sim.choose("openPreferences:"));
  sim.preferenceWindows.preferencesWindows.front()->settings.hideMenuBarIconCheckbox.click();
  sim.app().prefsWindowController()->settings()->toggleHideMenuBarIcon();
  EXPECT_FALSE(sim.statusItem()->isVisible());
}

}  // namespace
}  // namespace quintrel
