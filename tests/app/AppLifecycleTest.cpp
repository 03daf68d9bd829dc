/*
 * Drives a fully assembled simulated application through waking, session activation, relaunching
 * and reopening, and checks the log, the commands started and the requests to terminate. Each test
 * builds a SimApplication, usually from a settings map, launches it, triggers an event, and moves
 * the simulated clock or drains the main queue where the effect is delayed. A relaunch through the
 * launcher is a handshake over distributed notifications, so one test runs a real Launcher on the
 * application's own queue and bus to play both sides.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Launcher.h"
#include "backends/sim/SimApplication.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;

// Matches whole lines exactly, level prefix included, so a line that merely contains the text does
// not count.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(AppLifecycleTest, KeyboardRefreshAfterWake) {
  struct Case {
    // Seconds from waking to the keyboard refresh; the -1 row shows that a negative value switches
    // the refresh off.
    std::int64_t wakeKeyboardDelay;
    double sleptSeconds;
    std::optional<double> refreshAfter;  // seconds after wake; none: never
  };
  const Case cases[] = {
      {0, 2 * 3600, 3.0},  // a long sleep gives the keyboards three more seconds
      {0, 600, 0.0},
      {2, 600, 2.0},
      {-1, 600, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wakeKeyboardDelay << " after " << c.sleptSeconds);
    SimApplication sim({{"wakeKeyboardDelay", c.wakeKeyboardDelay}});
    sim.launch();
    sim.advance(Duration(1));
    sim.sleep();
    sim.advance(Duration(c.sleptSeconds));
    sim.wake();
    const std::string refresh = "DEBUG Refresh listener";
    // Absence can only be checked over a span of time, so this case waits a simulated minute, well
    // past the longest delay in the table.
    if (!c.refreshAfter) {
      sim.advance(Duration(60));
      EXPECT_EQ(countOf(sim.logLines(), refresh), 0u);
      continue;
    }
    // Brackets the due time from both sides. For the 2 s case the clock stands at 1.99 s with no
    // refresh, then at 2.00 s with exactly one. A due time of 0 has no earlier moment to look at.
    if (*c.refreshAfter > 0) {
      sim.advance(Duration(*c.refreshAfter - 0.01));
      EXPECT_EQ(countOf(sim.logLines(), refresh), 0u);
    }
    sim.advance(Duration(0.01));
    EXPECT_EQ(countOf(sim.logLines(), refresh), 1u);
  }
}

TEST(AppLifecycleTest, WakeWithoutListenerRestartOnlyRemaps) {
  // The value 2 switches the listener restart off, while keyRemap 1 gives waking a mapping to
  // restore.
  SimApplication sim({{"restartKeyListenOnWake", std::int64_t{2}}, {"keyRemap", std::int64_t{1}}});
  sim.launch();
  sim.advance(Duration(2));
  // Launching may record events of its own, so their count is taken here and the comparison below
  // starts after them.
  const auto before = sim.timeline.events().size();
  sim.wake();
  sim.runUntilIdle();
  const std::vector<std::string> events = sim.timeline.events();
  // ElementsAre also fixes the order: the old mapping is cleared before the new one is written.
  EXPECT_THAT(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
              ElementsAre("keymap cleared", "keymap written"));
  EXPECT_EQ(countOf(sim.logLines(), "DEBUG Refresh listener"), 0u);
}

// One row of the relaunch table. delayArgument is the text handed to the launcher; on the other
// road it is parsed back to a number and compared with the delay given to the application host.
struct RelaunchCase {
  const char* name;
  std::map<std::string, SettingValue> settings;
  bool throughLauncher;
  std::string delayArgument;
};

class RelaunchTest : public ::testing::TestWithParam<RelaunchCase> {};

TEST_P(RelaunchTest, WakeRelaunchTakesTheChosenRoadWithItsDelay) {
  const RelaunchCase& c = GetParam();
  auto settings = c.settings;
  settings["autoRestartOnWake"] = std::int64_t{1};
  // Keeps the keyboard refresh out of this wake, so that the relaunch is what the test observes.
  settings["wakeKeyboardDelay"] = std::int64_t{-1};
  SimApplication sim(settings);
  sim.launch();
  sim.wake();
  sim.runUntilIdle();
  const auto& commands = sim.machine.commands().commands();
  if (c.throughLauncher) {
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].executable,
              "/Applications/Quintrel.app/Contents/Library/LoginItems/QuintrelLauncher.app");
    EXPECT_THAT(commands[0].arguments, ElementsAre("relaunch", c.delayArgument));
    // The application now waits for the launcher's pong and must not have asked to terminate yet,
    // otherwise it could be gone before a launcher is there to start it again. The one posted name
    // shows that the pong itself is left to the launcher.
    EXPECT_TRUE(sim.app().terminateOnHelperPong());
    EXPECT_EQ(sim.machine.application().terminateRequests(), 0);
    EXPECT_EQ(sim.distributedNotifications.postedNames(),
              std::vector<std::string>{"com.vantorel.Quintrel.terminateLauncher"});
  } else {
    // The program starts itself again once ended: nothing runs through a shell.
    EXPECT_TRUE(commands.empty());
    // This road keeps fractions: 2.5 arrives as 2.5, whereas the launcher receives "2".
    EXPECT_EQ(sim.machine.application().relaunchDelay(), std::stod(c.delayArgument));
    EXPECT_EQ(sim.machine.application().terminateRequests(), 1);
  }
}

// Launcher delays are cut to whole seconds, and zero, negative or unset values become 1: 2.5 gives
// "2" and -4 gives "1". Setting helperRelaunch to 2 selects the other road. GoogleTest uses each
// row's name in the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, RelaunchTest,
    ::testing::Values(
        RelaunchCase{"undefinedUsesLauncher", {}, true, "1"},
        RelaunchCase{"zeroDelayCountsAsOne", {{"restartOnWakeDelay", 0.0f}}, true, "1"},
        RelaunchCase{"wholeSeconds", {{"restartOnWakeDelay", 2.5f}}, true, "2"},
        RelaunchCase{"negativeCountsAsOne", {{"restartOnWakeDelay", -4.0f}}, true, "1"},
        RelaunchCase{"shellWhenLauncherOff",
                     {{"helperRelaunch", std::int64_t{2}}, {"restartOnWakeDelay", 2.5f}},
                     false,
                     "2.5"},
        RelaunchCase{"shellZeroDelay", {{"helperRelaunch", std::int64_t{2}}}, false, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no setting stored, a session becoming active relaunches through the launcher; the value 2
// turns that off.
TEST(AppLifecycleTest, SessionActiveRelaunchesUnlessSwitchedOff) {
  {
    SimApplication sim;
    sim.launch();
    sim.sessionBecameActive();
    EXPECT_EQ(sim.machine.commands().commands().size(), 1u);
    EXPECT_EQ(sim.systemLog.lines().front(), "com-vantorel-Quintrel sessionActive");
  }
  {
    SimApplication sim({{"autoRestartOnSessionActive", std::int64_t{2}}});
    sim.launch();
    sim.sessionBecameActive();
    EXPECT_TRUE(sim.machine.commands().commands().empty());
  }
}

TEST(AppLifecycleTest, LauncherHandshakeEndsTheApplicationOnlyDuringARelaunch) {
  SimApplication sim;
  sim.launch();
  // A pong nobody asked for changes nothing.
  sim.distributedNotifications.post("com.vantorel.Quintrel.pong", "com.vantorel.Quintrel");
  sim.runUntilIdle();
  EXPECT_EQ(sim.machine.application().terminateRequests(), 0);

  // From here on a pong is expected, which is what makes the same notification count this time.
  sim.app().relaunchApplication(2);
  ASSERT_EQ(sim.machine.commands().commands().size(), 1u);
  // The launcher the application started, on the same session bus.
  SimCommandRunner launcherCommands;
  std::optional<int> launcherStatus;
  // Sharing the queue and the bus lets one runUntilIdle drive both programs, while the separate
  // command runner keeps what the launcher starts apart from what the application started.
  Launcher launcher(sim.context.mainQueue(), sim.distributedNotifications, launcherCommands,
                    sim.context.logging(), "com.vantorel.Quintrel", "/usr/bin/quintrel",
                    [&](int status) { launcherStatus = status; });
  // Feeds the launcher the very arguments the application produced, so a mismatch between writer
  // and parser shows up here.
  auto request = Launcher::parseArguments(sim.machine.commands().commands()[0].arguments);
  launcher.start(std::get<Launcher::Request>(request));
  sim.runUntilIdle();
  EXPECT_EQ(sim.machine.application().terminateRequests(), 1);
  EXPECT_EQ(sim.systemLog.lines().back(),
            "com-vantorel-Quintrel Received terminate message from helper");

  // A pong for another program is not ours.
  sim.distributedNotifications.post("com.vantorel.Quintrel.pong", "com.example.Other");
  sim.runUntilIdle();
  EXPECT_EQ(sim.machine.application().terminateRequests(), 1);

  // Lets the requested 2 s pass, after which the launcher starts the program and reports its
  // status. The status is an optional, so the comparison below also fails if the callback never
  // ran.
  sim.advance(Duration(2));
  ASSERT_EQ(launcherCommands.commands().size(), 1u);
  EXPECT_EQ(launcherCommands.commands()[0].executable, "/usr/bin/quintrel");
  EXPECT_EQ(launcherStatus, Launcher::kSuccess);
}

TEST(AppLifecycleTest, LauncherThatCannotStartLeavesTheApplicationRunning) {
  SimApplication sim;
  sim.launch();
  // Makes the launcher's start fail; it has to be set before the relaunch is requested.
  sim.machine.commands().setResult(-1);
  sim.app().relaunchApplication(1);
  // A failed start must withdraw the wait for a pong. If it did not, the pong posted below would
  // end the application with nothing left to start it again.
  EXPECT_FALSE(sim.app().terminateOnHelperPong());
  EXPECT_EQ(sim.systemLog.entries().back().level, SystemLogLevel::error);
  EXPECT_THAT(sim.systemLog.lines().back(),
              ::testing::StartsWith("com-vantorel-Quintrel Unable to open helper app for relaunch: "));
  sim.distributedNotifications.post("com.vantorel.Quintrel.pong", "com.vantorel.Quintrel");
  sim.runUntilIdle();
  EXPECT_EQ(sim.machine.application().terminateRequests(), 0);
}

TEST(AppLifecycleTest, RelaunchDelayThatIsNoNumberOfSecondsIsReportedAndReplaced) {
  SimApplication sim;
  sim.launch();
  // Infinity cannot be written as a count of seconds, so the relaunch still happens, with the
  // delay 1 and a log line about the refused value.
  sim.app().relaunchApplication(std::numeric_limits<double>::infinity());
  ASSERT_EQ(sim.machine.commands().commands().size(), 1u);
  EXPECT_THAT(sim.machine.commands().commands()[0].arguments, ElementsAre("relaunch", "1"));
  EXPECT_THAT(sim.logLines().back(), ::testing::HasSubstr("is not a number of seconds"));
}

TEST(AppLifecycleTest, ReopenOpensTheMenuOrThePreferences) {
  {
    SimApplication sim;
    sim.launch();
    EXPECT_TRUE(sim.app().applicationShouldHandleReopen());
    EXPECT_EQ(sim.preferencesShown(), 1);
  }
  {
    SimApplication sim({{"relaunchOpensMenu", true}});
    sim.launch();
    EXPECT_TRUE(sim.app().applicationShouldHandleReopen());
    // The click on the status item comes with a delay after the reopen call, so the clock has to
    // move before it is recorded.
    sim.advance(Duration(0.4));
    EXPECT_EQ(sim.statusItem()->clicks().size(), 1u);
    EXPECT_EQ(sim.preferencesShown(), 0);
  }
}

}  // namespace
}  // namespace quintrel
