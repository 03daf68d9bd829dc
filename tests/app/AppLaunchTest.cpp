/*
 * Launches the whole application on a simulated machine and judges it by what reaches the outside:
 * the timeline of key map, tap and HID events, the menus and windows, login items and posted
 * notifications. Settings go in through the constructor, because start-up already acts on them.
 * After launch a test moves virtual time with advance or drains waiting work with runUntilIdle,
 * then looks at the results. As time is simulated, exact stamps such as 3.000 can be expected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "backends/sim/SimApplication.h"
#include "keyboard/KeyboardPipeline.h"
#include "touch/TouchPhase.h"
#include "touch/WindowGestureEvent.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(AppLaunchTest, StartRunsInOrder) {
  SimApplication sim({{"launchLoggerOnStart", true},
                      {"launchViewerOnStart", true},
                      {"usePrivateFramework", true},
                      {"keyRemap", std::int64_t{1}}});
  sim.launch();
  EXPECT_TRUE(sim.context.startupComplete().load());
  EXPECT_TRUE(sim.app().viewerManager().isViewerActive());
  EXPECT_EQ(sim.currentMenu(), sim.app().menus().mainStatusMenu.get());
  EXPECT_NE(sim.app().visionManager(), nullptr);
  EXPECT_TRUE(sim.shortcuts.handles("toggleSeek"));
  // Reaches the refresh at 400 ms. ElementsAre compares the complete list, so a line added by that
  // refresh would fail the test.
  sim.advance(Duration(0.4));
  // The remapping starts from a clean mapping and watches keyboards arrive (the first HID
  // manager); the device listener's HID manager follows its device list. Seek registers its
  // key as it is made, which starts the key listener (the third); the refresh 400 ms later
  // finds it running.
  EXPECT_THAT(sim.timeline.lines(),
              ElementsAre("0.000 log window", "0.000 keymap cleared", "0.000 keymap written",
                          "0.000 hid manager", "0.000 event tap", "0.000 multitouch device list",
                          "0.000 hid manager", "0.000 hid manager"));
}

TEST(AppLaunchTest, TapAndDeviceListenerWaitForTheTouchListenerDelay) {
  SimApplication sim({{"touchListenerDelay", std::int64_t{3}},
                      {"usePrivateFramework", true},
                      {"keyRemap", std::int64_t{1}}});
  sim.launch();
  // Stops exactly at the delay, when the tap and the device list are due. The remapping does not
  // wait for it: the key map is cleared and written at 0.000 and written once more at 1.000, a
  // moment that StartRunsInOrder, ending at 0.4 s, does not reach.
  sim.advance(Duration(3));
  EXPECT_THAT(sim.timeline.lines(),
              ElementsAre("0.000 keymap cleared", "0.000 keymap written", "0.000 hid manager",
                          "0.000 hid manager", "1.000 keymap written", "3.000 event tap",
                          "3.000 multitouch device list", "3.000 hid manager"));
}

TEST(AppLaunchTest, ConfigurationFromTheCloudReachesTheRunningKeyboard) {
  SimApplication sim({{"iCloudSync", std::int64_t{1}}, {"keyRemap", std::int64_t{1}}});
  sim.launch();
  sim.advance(Duration(1));
  // Both counts mark where the launch ends, so that the checks below see just what the import
  // caused.
  const std::size_t before = sim.timeline.lines().size();
  const std::size_t imagesBefore = sim.statusItem()->images().size();

  // The document names this application's bundle, is stamped one second ahead of the clock and
  // wraps the setting's value in its type, here int.
  const nlohmann::json document{
      {"bundleId", sim.context.bundle().identifier},
      {"version", "1"},
      {"timestamp", sim.context.clock().now().secondsSinceReferenceDate + 1},
      {"defaults", {{"mehKeycode", {{"int", 230}}}}}};
  // Queued before the document arrives, so that the answer is ready when the question comes up.
  sim.alerts.enqueueAnswer({.button = 0});  // the first document asks before importing
  sim.cloudStore.receiveFromElsewhere("config", document.dump());
  sim.advance(Duration(2));

  EXPECT_EQ(sim.context.defaults().mehKeycode().value(), 230);
  // The import re-applies the remapping and refreshes the status item at once.
  const std::vector<std::string> after(sim.timeline.lines().begin() + before,
                                       sim.timeline.lines().end());
  // The document arrives at 1 s and the key map is written at 3.000, so a shorter advance than two
  // seconds would end before the import shows.
  EXPECT_TRUE(contains(after, "3.000 keymap written"));
  EXPECT_GT(sim.statusItem()->images().size(), imagesBefore);
}

TEST(AppLaunchTest, WindowSystemSlidesReachTheRecogniserThroughTheTap) {
  // Not a first run, which would turn one-swipe-from-top into the slide-down set.
  SimApplication sim({{"oneSwipeFromTop", std::int64_t{1}}, {"lastVersion", std::string("300")}});
  sim.launch();
  sim.advance(Duration(0.4));
  // A corner stroke on a 500 x 350 surface: 84.5 across the diagonal engages Hyper.
  auto slide = [&](float x, float y, int phase) {
    WindowGestureEvent gesture;
    gesture.deviceId = 1;
    gesture.timestamp = sim.now();
    gesture.touches.push_back({{x, y}, phase, 500, 350, 1});
    sim.gestureTouches.send(gesture, sim.machine.eventTaps(), {});
    sim.runUntilIdle();
  };
  slide(0.95f, 0.95f, TouchPhase::began);
  // From the start this is 0.10 * 500 = 50 across and 0.12 * 350 = 42 down, a distance of 65.3,
  // which leaves Hyper off. The next step makes it 60 by 59.5, the 84.5 that engages it.
  slide(0.85f, 0.83f, TouchPhase::moved);
  EXPECT_FALSE(sim.context.keyState().gestureHyperActive.load());
  slide(0.83f, 0.78f, TouchPhase::moved);
  EXPECT_TRUE(sim.context.keyState().gestureHyperActive.load());
  slide(0.75f, 0.68f, TouchPhase::moved);
  // Repeats the last position, so the end of the touch and not a movement switches Hyper off.
  slide(0.75f, 0.68f, TouchPhase::ended);
  EXPECT_FALSE(sim.context.keyState().gestureHyperActive.load());
}

TEST(AppLaunchTest, WithoutAccessGuideWindowPollsUntilGrantedThenStartsOnce) {
  SimApplication sim;
  // Has to come before launch, which chooses between the guide window and the normal start by this
  // answer.
  sim.accessibility.setTrusted(false);
  sim.launch();

  EXPECT_EQ(sim.currentMenu(), sim.app().menus().unauthorizedMenu.get());
  SimAccessibilityGuideWindow* window = sim.guideWindows.lastWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->shown());
  EXPECT_TRUE(window->titlebarTransparent());
  EXPECT_EQ(window->pathText(), "Go to System Settings → Privacy & Security → Accessibility");
  EXPECT_TRUE(window->padlockHidden());
  EXPECT_FALSE(sim.context.startupComplete().load());

  sim.advance(Duration(3));  // ten checks, none granted
  EXPECT_FALSE(sim.context.startupComplete().load());
  // No tap may be created while access is missing.
  EXPECT_EQ(sim.machine.eventTaps().createdCount(), 0);

  sim.accessibility.setTrusted(true);
  // One more interval of 0.3 s is enough: the next check finds access granted, closes the guide
  // and carries out the start that launch had put off.
  sim.advance(Duration(0.3));
  EXPECT_TRUE(window->closed());
  EXPECT_EQ(sim.app().accessibilityAuthorization().accessibilityWindowController(), nullptr);
  EXPECT_EQ(sim.preferencesShown(), 1);
  EXPECT_EQ(sim.currentMenu(), sim.app().menus().mainStatusMenu.get());
  EXPECT_TRUE(sim.context.startupComplete().load());
  EXPECT_EQ(sim.machine.eventTaps().createdCount(), 1);

  // Over this time a check that kept running would show up as a second preferences window, tap or
  // guide window.
  sim.advance(Duration(5));
  EXPECT_EQ(sim.preferencesShown(), 1);
  EXPECT_EQ(sim.machine.eventTaps().createdCount(), 1);
  EXPECT_EQ(sim.guideWindows.madeCount(), 1);
}

TEST(AppLaunchTest, GuideWindowAndUnauthorisedMenuQuitWithTheirStatuses) {
  SimApplication sim;
  sim.accessibility.setTrusted(false);
  sim.launch();
  sim.guideWindows.lastWindow()->pressOpenSettings();
  EXPECT_EQ(sim.machine.application().accessibilitySettingsOpened(), 1);
  // The simulation records the exit status and runs on, so two ways of quitting can be tried in
  // one launch. Closing the guide window gives 1.
  sim.guideWindows.lastWindow()->pressClose();
  EXPECT_EQ(sim.machine.application().exitStatus(), 1);
  // The menu for missing access is the current one here, and its quit item replaces the recorded 1
  // with 0.
  ASSERT_TRUE(sim.choose("quit:"));
  EXPECT_EQ(sim.machine.application().exitStatus(), 0);
}

TEST(AppLaunchTest, AlreadyTrustedShowsNoWindow) {
  SimApplication sim;
  sim.launch();
  // The simulation grants access unless told otherwise, so nothing has to be set for this case.
  EXPECT_EQ(sim.guideWindows.madeCount(), 0);
  EXPECT_EQ(sim.preferencesShown(), 0);
}

TEST(AppLaunchTest, VersionBookkeeping) {
  struct Case {
    std::optional<std::string> lastVersion;
    bool oneSwipeFromTop;
    std::int64_t gestures;       // after launch
    bool launcherItemRemoved;    // on system 14
  };
  // Two decisions are tested together. The gestures become 16 just when one-swipe is stored and
  // the run counts as the first: "12" with one-swipe keeps 2. The launcher's item goes for stored
  // versions up to 13 and stays for 14, and a first run does not remove it either.
  const Case cases[] = {
      {std::nullopt, true, 16, false},  // first run carries one-swipe into the gestures
      {std::nullopt, false, 2, false},
      {"beta", true, 16, false},        // not a number counts as a first run
      {"12", true, 2, true},            // an old build started through the launcher's item
      {"13", false, 2, true},
      {"14", false, 2, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, SettingValue> stored;
    // A row without a version leaves the key out, which is what a first run looks like.
    if (c.lastVersion) stored["lastVersion"] = *c.lastVersion;
    if (c.oneSwipeFromTop) stored["oneSwipeFromTop"] = std::int64_t{1};
    SimApplication sim(stored);
    sim.launch();
    SCOPED_TRACE(c.lastVersion.value_or("nil"));
    EXPECT_EQ(sim.context.defaults().gestures().value(), c.gestures);
    // Every row ends with the current version stored, including the one that held "beta", so the
    // next launch is no first run.
    EXPECT_EQ(sim.context.defaults().lastVersion().value(), sim.context.bundle().version);
    // Counts changes that switch the item off; one that switched it on would not match.
    const bool removed = std::count(sim.loginItems.changes().begin(), sim.loginItems.changes().end(),
                                    SimLoginItemService::Change{"com.vantorel.QuintrelLauncher",
                                                                false}) > 0;
    EXPECT_EQ(removed, c.launcherItemRemoved);
  }
}

TEST(AppLaunchTest, LaunchAtLoginAtStart) {
  {
    SimApplication sim({{"launchOnLogin", true}});
    sim.launch();
    EXPECT_EQ(sim.loginItems.registrations(), 1);
    EXPECT_TRUE(sim.loginItems.isMainAppEnabled());
  }
  {
    // Before 13 the launcher's login item follows the setting, and a launcher left running
    // from login is told to quit.
    SimApplication sim({{"launchOnLogin", true}});
    // Set before launch, because start-up picks the kind of login item by the system version.
    sim.machine.application().setSystemMajorVersion(12);
    sim.workspace.setApplications({{77, "com.vantorel.QuintrelLauncher", "QuintrelLauncher"}});
    sim.launch();
    // The order matters: the item is switched off and then on, so it ends up on, as the setting
    // asks.
    EXPECT_THAT(sim.loginItems.changes(),
                ElementsAre(SimLoginItemService::Change{"com.vantorel.QuintrelLauncher", false},
                            SimLoginItemService::Change{"com.vantorel.QuintrelLauncher", true}));
    EXPECT_THAT(sim.distributedNotifications.posted(),
                ElementsAre(SimDistributedNotifications::Posted{
                    "com.vantorel.Quintrel.terminateLauncher", "com.vantorel.Quintrel"}));
  }
}

TEST(AppLaunchTest, UpdateCheckerFollowsItsSetting) {
  SimApplication sim({{"automaticUpdateChecks", true}});
  sim.launch();
  EXPECT_TRUE(sim.updates.automaticallyChecksForUpdates());
}

TEST(AppLaunchTest, WillTerminateClearsTheMappingAndAnnouncesIt) {
  SimApplication sim({{"keyRemap", std::int64_t{1}}});
  sim.launch();
  sim.terminate();
  // The launch with remapping clears the key map as well, so the event must be the last one to
  // prove that quitting did it.
  EXPECT_EQ(sim.timeline.events().back(), "keymap cleared");
  EXPECT_EQ(sim.distributedNotifications.posted().back(),
            (SimDistributedNotifications::Posted{"com.vantorel.keyRemapCleared",
                                                 "com.vantorel.Quintrel"}));
}

TEST(AppLaunchTest, RemapClearedByAnotherProgramReappliesOursButOurOwnIsIgnored) {
  SimApplication sim({{"keyRemap", std::int64_t{1}}});
  sim.launch();
  // Counts the writes in the whole timeline; the checks compare with the count after launch, which
  // has written the key map already.
  const auto writes = [&] {
    const auto events = sim.timeline.events();
    return std::count(events.begin(), events.end(), "keymap written");
  };
  const auto before = writes();
  // This is the notice that the application itself posts when it quits, so it must not cause a
  // write.
  sim.distributedNotifications.post("com.vantorel.keyRemapCleared", "com.vantorel.Quintrel");
  sim.runUntilIdle();
  EXPECT_EQ(writes(), before);
  // A notice without a sender is ignored like our own.
  sim.distributedNotifications.post("com.vantorel.keyRemapCleared", std::nullopt);
  sim.runUntilIdle();
  EXPECT_EQ(writes(), before);

  // A foreign sender causes exactly one new write, and the log tells why.
  sim.distributedNotifications.post("com.vantorel.keyRemapCleared", "com.vantorel.Other");
  sim.runUntilIdle();
  EXPECT_EQ(writes(), before + 1);
  EXPECT_TRUE(contains(sim.logLines(), "INFO Key remap cleared. Reloading key remapping"));
}

TEST(AppLaunchTest, FrontmostToggleSwitchesTheGlobalShortcuts) {
  SimApplication sim;
  sim.workspace.setApplications({{100, "com.example.Editor", "Editor"}});
  sim.launch();
  // The menu item acts on the application in front, so the editor has to be there before it is
  // chosen.
  sim.workspace.switchTo(100);
  ASSERT_TRUE(sim.choose("ignoreFrontMostApp:"));
  EXPECT_FALSE(sim.shortcuts.enabled());
  // The same item works both ways: the first choice switched the shortcuts off, and the second,
  // made from the reopened menu, brings them back.
  sim.openStatusMenu();
  ASSERT_TRUE(sim.choose("ignoreFrontMostApp:"));
  EXPECT_TRUE(sim.shortcuts.enabled());
}

}  // namespace
}  // namespace quintrel
