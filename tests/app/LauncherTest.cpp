/*
 * Tests the launcher on its own, and the switch that registers the application to start at login,
 * on a hand-driven clock. The launcher tests follow a request from argument parsing through the
 * notifications on the bus to the started command and the reported exit status. The login tests
 * cover two roads chosen by system version: a launcher login item with one delayed retry, and
 * registration of the application itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/LaunchOnLogin.h"
#include "app/Launcher.h"
#include "backends/sim/SimApplicationHost.h"
#include "backends/sim/SimCommandRunner.h"
#include "backends/sim/SimDistributedNotifications.h"
#include "backends/sim/SimLoginItemService.h"
#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(LauncherTest, ParsesItsArguments) {
  struct Case {
    std::vector<std::string> args;
    std::optional<double> delay;  // for a relaunch
    bool login;
  };
  // No arguments at all means a start at login, held as a request without a delay. That differs
  // from "relaunch 0", which is a request with a delay of 0.0.
  const Case good[] = {{{}, std::nullopt, true},
                       {{"relaunch", "0"}, 0.0, false},
                       {{"relaunch", "5"}, 5.0, false},
                       {{"relaunch", "1.5"}, 1.5, false}};
  for (const Case& c : good) {
    auto parsed = Launcher::parseArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<Launcher::Request>(parsed));
    EXPECT_EQ(std::get<Launcher::Request>(parsed), c.delay);
  }
  // Standard number parsing accepts "nan", "inf" and "1e9", and stops quietly at the "s" of "5s",
  // so the launcher has to refuse each of these itself.
  const std::vector<std::vector<std::string>> bad = {
      {"relaunch"}, {"relaunch", ""}, {"relaunch", "-1"}, {"relaunch", "5s"},
      {"relaunch", "nan"}, {"relaunch", "inf"}, {"relaunch", "1e9"}, {"relaunch", "1", "2"},
      {"restart", "1"}};
  for (const auto& args : bad) {
    auto parsed = Launcher::parseArguments(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << ::testing::PrintToString(args);
    // The message must fit on one line.
    EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
  }
}

// Members are destroyed in reverse order, so the launcher, declared last, goes before the queue,
// bus, log and status list it was given. The log and the bus take the runtime in their
// initialisers and must stay below it.
class LauncherFixture : public ::testing::Test {
 protected:
  LauncherFixture() {
    launcher = std::make_unique<Launcher>(runtime.mainQueue(), bus, commands, log,
                                          "com.vantorel.Quintrel", "/opt/quintrel/quintrel",
                                          [this](int status) { statuses.push_back(status); });
  }

  ManualRuntime runtime;
  Logging log{runtime};
  SimDistributedNotifications bus{runtime.mainQueue()};
  SimCommandRunner commands;
  std::vector<int> statuses;
  std::unique_ptr<Launcher> launcher;
};

TEST_F(LauncherFixture, RelaunchAnswersWaitsStartsAndQuits) {
  launcher->start(3.0);
  // The pong is posted by start itself, before the clock moves, so the application can end while
  // the delay runs.
  EXPECT_THAT(bus.posted(), ElementsAre(SimDistributedNotifications::Posted{
                                "com.vantorel.Quintrel.pong", "com.vantorel.Quintrel"}));
  runtime.advance(Duration(2.9));
  EXPECT_TRUE(commands.commands().empty());
  runtime.advance(Duration(0.1));
  ASSERT_EQ(commands.commands().size(), 1u);
  EXPECT_TRUE(commands.commands()[0].arguments.empty());
  EXPECT_THAT(statuses, ElementsAre(Launcher::kSuccess));
}

TEST_F(LauncherFixture, TerminateQuitsAtOnceAndCancelsTheStart) {
  launcher->start(3.0);
  // The second argument names the program the message is meant for; one for another program leaves
  // the launcher waiting.
  bus.post("com.vantorel.Quintrel.terminateLauncher", "com.example.Other");
  runtime.runUntilIdle();
  EXPECT_TRUE(statuses.empty());
  bus.post("com.vantorel.Quintrel.terminateLauncher", "com.vantorel.Quintrel");
  // Runs past the 3 s start time to show that the start was cancelled, and that the status is
  // reported once rather than again when the delay ends.
  runtime.advance(Duration(5));
  EXPECT_TRUE(commands.commands().empty());
  EXPECT_THAT(statuses, ElementsAre(Launcher::kSuccess));
}

TEST_F(LauncherFixture, AtLoginStartsTheApplicationAndWaitsToBeTold) {
  // At login there is no old instance to answer, so no pong is sent and the application starts
  // immediately. The launcher then stays until it is told to quit.
  launcher->start(std::nullopt);
  EXPECT_EQ(commands.commands().size(), 1u);
  EXPECT_TRUE(bus.posted().empty());
  runtime.advance(Duration(60));
  EXPECT_TRUE(statuses.empty());
  bus.post("com.vantorel.Quintrel.terminateLauncher", "com.vantorel.Quintrel");
  runtime.runUntilIdle();
  EXPECT_THAT(statuses, ElementsAre(Launcher::kSuccess));
}

TEST_F(LauncherFixture, ApplicationThatCannotStartEndsWithAFailure) {
  commands.setResult(-1);
  launcher->start(0.0);
  runtime.runUntilIdle();
  EXPECT_THAT(statuses, ElementsAre(Launcher::kCannotStartApplication));
}

class LaunchOnLoginTest : public ::testing::Test {
 protected:
  ManualRuntime runtime;
  SimLoginItemService loginItems;
  SimApplicationHost application;
  SimSystemLog systemLog;
  LaunchOnLogin launchOnLogin{loginItems, application, systemLog, runtime.mainQueue(),
                              "com.vantorel.QuintrelLauncher"};
};

TEST_F(LaunchOnLoginTest, OlderSystemsRetryTheLauncherItemOnce) {
  // Version 12 takes the road of the launcher item rather than registering the application itself.
  application.setSystemMajorVersion(12);
  loginItems.failLoginItem(3);  // the reset, the set and the retry
  launchOnLogin.setEnabled(true);
  EXPECT_THAT(systemLog.lines(),
              ElementsAre("com-vantorel-Quintrel Unable to set launch on login to true. "
                          "Retrying in 0.1s"));
  runtime.advance(Duration(0.1));
  // Three changes and no more: after the failed retry it gives up.
  EXPECT_EQ(loginItems.changes().size(), 3u);
  EXPECT_EQ(systemLog.lines().back(), "com-vantorel-Quintrel Still unable to set launch on login");

  loginItems.failLoginItem(2);  // the reset and the set; the retry succeeds
  launchOnLogin.setEnabled(false);
  runtime.advance(Duration(0.1));
  // Two lines from the first round plus one new "Unable to set" line; a retry that succeeds logs
  // nothing.
  EXPECT_EQ(systemLog.lines().size(), 3u);
  EXPECT_EQ(loginItems.changes().back(),
            (SimLoginItemService::Change{"com.vantorel.QuintrelLauncher", false}));
}

TEST_F(LaunchOnLoginTest, NewerSystemsRegisterTheApplicationItself) {
  // Starts out already registered, to show that enabling first unregisters and then registers
  // again, once each.
  loginItems.setMainAppEnabled(true);
  launchOnLogin.setEnabled(true);
  EXPECT_EQ(loginItems.unregistrations(), 1);
  EXPECT_EQ(loginItems.registrations(), 1);
  EXPECT_TRUE(loginItems.isMainAppEnabled());

  loginItems.setServiceError("Operation not permitted");
  launchOnLogin.setEnabled(false);
  EXPECT_THAT(systemLog.entries(),
              ElementsAre(SimSystemLog::Entry{
                  SystemLogLevel::error,
                  "Failed to disable launch at login: Operation not permitted"}));
  // The launcher item is left alone on this road, even when the service refuses.
  EXPECT_TRUE(loginItems.changes().empty());
}

}  // namespace
}  // namespace quintrel
