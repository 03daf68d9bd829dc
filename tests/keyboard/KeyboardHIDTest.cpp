/*
 * Runs the HID listener against a simulated machine and follows key presses through to the shared
 * key state, receivers, posted events and alerts. Once started, the listener opens a manager and
 * processes each value that arrives. Opening again is limited to once per second, so tests that
 * expect a new manager first advance the simulated clock. Failures are injected at opening, at
 * single values and at the run loop to check how the listener carries on after each.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimKeyboardWorld.h"
#include "ports/HidSystem.h"

namespace quintrel {
namespace {

class KeyboardHIDTest : public ::testing::Test {
 protected:
  // keyRemap is on unless a test turns it off, because w.start() starts the listener only when
  // some setting needs it.
  KeyboardHIDTest() { on(w.defaults.keyRemap()); }
  static void on(OptionalBoolDefault& setting) { setting.set(OptionalBool::userEnabled); }
  KeyboardHID& hid() { return w.pipeline().keyboardHID(); }
  // Drains the runtime after posting, so the effects are visible when this returns.
  void post(const char* name, bool object) {
    w.runtime.notifications().post(name, object);
    w.runtime.runUntilIdle();
  }
  SimKeyboardWorld w;
};

TEST_F(KeyboardHIDTest, ListensOnlyWhileASettingNeedsIt) {
  // Takes back what the constructor enabled, leaving no setting that needs the listener.
  w.defaults.keyRemap().set(OptionalBool::undefined);
  w.start();
  EXPECT_FALSE(hid().isListening());
  // Paste remap alone needs the held modifier keys, so it starts the listener too.
  for (auto* setting : {&w.defaults.shiftToBrace(), &w.defaults.pasteRemapped()}) {
    on(*setting);
    w.runtime.notifications().post("presetsUpdated");
    w.runtime.runUntilIdle();
    EXPECT_TRUE(hid().isListening());
    setting->set(OptionalBool::userDisabled);
    w.runtime.notifications().post("presetsUpdated");
    w.runtime.runUntilIdle();
    EXPECT_FALSE(hid().isListening());
    // Passes the one-second limit, so that the next setting's start is not refused as too soon.
    w.runtime.advance(Duration(1.5));
  }
}

TEST_F(KeyboardHIDTest, ListenIsLimitedToOncePerSecondWhileRunning) {
  w.start();
  // The checks compare against this count, because start() has already created a manager.
  const int created = w.machine.hid().createdCount();
  hid().listen();
  w.runtime.runUntilIdle();
  EXPECT_EQ(w.machine.hid().createdCount(), created);
  w.runtime.advance(Duration(1.1));
  hid().listen();
  w.runtime.runUntilIdle();
  EXPECT_EQ(w.machine.hid().createdCount(), created + 1);
  // The old manager was closed: keys are seen once.
  w.machine.keyDown(57);
  EXPECT_TRUE(w.keyState.hyperActive.load());
}

TEST_F(KeyboardHIDTest, RestartRightAfterStartStillLeavesTheListenerRunning) {
  w.start();
  // Both forced restarts fall within a second of the start, yet the limit must not leave the
  // listener stopped.
  hid().refreshListening(true);
  hid().refreshListening(true);
  w.runtime.runUntilIdle();
  EXPECT_TRUE(hid().isListening());
  w.machine.keyDown(57);
  EXPECT_TRUE(w.keyState.hyperActive.load());
}

TEST_F(KeyboardHIDTest, DisabledForTheFrontmostApplicationNoValueChangesState) {
  w.start();
  post("frontmostAppToggle", true);
  w.machine.keyDown(57);
  w.machine.keyDown(225);
  EXPECT_FALSE(w.keyState.hyperActive.load());
  EXPECT_TRUE(w.keyState.heldModifierKeys.load().isEmpty());
  post("frontmostAppToggle", false);
  // Left Shift, usage 225, was pressed while disabled and is not caught up on: the set holds right
  // Shift alone.
  w.machine.keyDown(229);
  EXPECT_EQ(w.keyState.heldModifierKeys.load(), ModifierKey::rightShift);
}

TEST_F(KeyboardHIDTest, OpenFailuresShowThePrivilegesAlert) {
  struct Case {
    HidResult result;
    int systemVersion;
    const char* title;
    const char* path;
  };
  // The result picks the title and the system version picks the path: 14 uses the System Settings
  // wording, 12 the older System Preferences one.
  const Case cases[] = {
      {kHidNotPermitted, 14, "Quintrel has insufficient privileges",
       "System Settings \u2192 Privacy & Security \u2192 Accessibility"},
      {0xE00002BC, 12, "Unable to initialize Quintrel",
       "System Preferences -> Security & Privacy -> Privacy -> Input Monitoring"},
  };
  for (const auto& c : cases) {
    SimKeyboardWorld world;
    on(world.defaults.keyRemap());
    world.machine.hid().setOpenResult(c.result);
    world.machine.application().setSystemMajorVersion(c.systemVersion);
    // Index 1 is the second button, the one that resets; false leaves the suppression box
    // unticked. The answer is queued before start() because the alert is shown during it.
    world.alerts.enqueueAnswer({1, false});  // reset privileges
    // Held by reference, so lines logged during start() show up in it.
    const auto& log = world.captureLog();
    world.start();
    ASSERT_EQ(world.alerts.shown().size(), 1u) << c.title;
    const AlertRequest alert = world.alerts.shown()[0];
    EXPECT_EQ(alert.message, c.title);
    EXPECT_NE(alert.informativeText.find(c.path), std::string::npos) << alert.informativeText;
    EXPECT_EQ(alert.buttonTitles, (std::vector<std::string>{
                                      "Dismiss", "Reset Priviliges & Restart Quintrel"}));
    EXPECT_TRUE(alert.showsSuppressionCheckbox);
    // The log prints the result as a signed 32-bit number: 0xE00002BC appears as -536870212.
    const std::string open = "INFO Open: " + std::to_string(static_cast<std::int32_t>(c.result));
    EXPECT_NE(std::find(log.begin(), log.end(), open), log.end()) << open;
    ASSERT_EQ(world.machine.commands().commands().size(), 1u);
    const auto& command = world.machine.commands().commands()[0];
    // With sh -c, the argument after the script becomes $0. The extra sh fills that place, so 4242
    // is $1 for kill and the application path is $2 for open.
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{"-c",
                                        "kill -9 \"$1\"; sleep 3; tccutil reset All "
                                        "com.vantorel.Quintrel; sleep 1; open \"$2\"",
                                        "sh", "4242", "/Applications/Quintrel.app"}));
    EXPECT_TRUE(command.waitForExit);
    // The listener is scheduled all the same.
    world.machine.keyDown(57);
    EXPECT_TRUE(world.keyState.hyperActive.load());
  }
}

TEST_F(KeyboardHIDTest, SuppressedPrivilegesAlertStaysAway) {
  w.machine.hid().setOpenResult(kHidNotPermitted);
  // Button 0 dismisses and true ticks the suppression box, so the choice is stored and no reset
  // command runs.
  w.alerts.enqueueAnswer({0, true});
  w.start();
  // Waits out the listen limit, so that the forced refresh can open again and meet the same
  // failure.
  w.runtime.advance(Duration(1.5));
  hid().refreshListening(true);
  w.runtime.runUntilIdle();
  EXPECT_EQ(w.alerts.shown().size(), 1u);
  EXPECT_TRUE(w.defaults.suppressInitializationIssue().value());
  EXPECT_TRUE(w.machine.commands().commands().empty());
}

TEST_F(KeyboardHIDTest, ReceiversHearDownAndUpOnTheMainQueue) {
  w.start();
  std::vector<ButtonStage> stages;
  hid().setReceiver(10, [&](ButtonStage stage) { stages.push_back(stage); });
  w.machine.keyDown(10);
  w.machine.keyUp(10);
  EXPECT_EQ(stages, (std::vector<ButtonStage>{ButtonStage::down, ButtonStage::up}));
  hid().removeReceiver(10);
  // After the removal this key down must not reach the callback, so the count stays at two.
  w.machine.keyDown(10);
  EXPECT_EQ(stages.size(), 2u);
}

TEST_F(KeyboardHIDTest, KeystrokeErrorsListenAgainAtMostOncePerSecond) {
  w.start();
  const auto& log = w.captureLog();
  const int created = w.machine.hid().createdCount();
  // From here values arrive with an error. The key down is logged but not applied, so Hyper stays
  // off.
  w.machine.hid().setValueResult(0xE00002C0);
  w.machine.keyDown(57);
  EXPECT_FALSE(w.keyState.hyperActive.load());
  EXPECT_EQ(log.at(0), "INFO Keystroke error " + std::to_string(static_cast<std::int32_t>(0xE00002C0)));
  EXPECT_EQ(w.machine.hid().createdCount(), created);  // started less than a second ago
  w.runtime.advance(Duration(1.5));
  // The key up fails in the same way, but more than a second has passed, so it brings a new
  // manager.
  w.machine.keyUp(57);
  EXPECT_EQ(w.machine.hid().createdCount(), created + 1);
}

TEST_F(KeyboardHIDTest, RunLoopExitsAreFollowedByReentryUnlessTooClose) {
  w.start();
  const int runs = w.machine.hid().runLoopRuns();
  // Moves well past the last entry into the run loop, so that the first exit is followed by a
  // re-entry.
  w.runtime.advance(Duration(2));
  w.machine.hid().exitRunLoop();
  w.runtime.runUntilIdle();
  EXPECT_EQ(w.machine.hid().runLoopRuns(), runs + 1);
  w.machine.hid().exitRunLoop();  // right after the last re-entry
  w.runtime.runUntilIdle();
  EXPECT_EQ(w.machine.hid().runLoopRuns(), runs + 1);
  // The loop stays stopped; re-entering after each immediate exit could otherwise go on without
  // end.
  EXPECT_FALSE(w.machine.hid().runLoopRunning());
}

TEST_F(KeyboardHIDTest, OtherPagesAndElementsAreLoggedAndStillProcessed) {
  w.start();
  const auto& log = w.captureLog();
  // Calling process() directly lets the test choose page and element type. Both are unusual here,
  // yet each only adds a log line, and usage 57 still turns Hyper on.
  HidValue value;
  value.usagePage = 12;
  value.usage = 57;
  value.elementType = 1;
  value.integerValue = 1;
  hid().process(value);
  EXPECT_EQ(log, (std::vector<std::string>{"INFO Non-keyboard usage 12",
                                           "INFO Non-button type input 1", "DEBUG 57: 1"}));
  EXPECT_TRUE(w.keyState.hyperActive.load());
  value.usage = 232;
  value.integerValue = 0;
  hid().process(value);
  EXPECT_TRUE(w.keyState.hyperActive.load());  // out of range: not handled
}

TEST_F(KeyboardHIDTest, ManualCapsLockModePostsCommandAndCanSwitchCapsLockOff) {
  on(w.defaults.hyperAsCapsLockManualKeypress());
  w.defaults.hyperAsCapsLockDisables().set(OptionalBool::userDisabled);
  w.start();
  // Caps Lock starts on, so finding it off at the end proves that it was switched. The poster is
  // cleared after start(), which leaves only the events of this one press.
  w.machine.capsLock().setState(true);
  w.machine.poster().clear();
  w.machine.keyDown(57);
  EXPECT_TRUE(w.keyState.hyperActive.load());
  w.machine.keyUp(57);
  EXPECT_FALSE(w.keyState.hyperActive.load());
  const auto& posted = w.machine.poster().posted();
  // One press of the Hyper key shows up as one Command press, down and then up.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].type, EventType::keyDown);
  EXPECT_EQ(posted[0].keyCode, KeyCode::command);
  EXPECT_EQ(posted[1].type, EventType::keyUp);
  EXPECT_FALSE(w.machine.capsLock().isOn());
}

TEST_F(KeyboardHIDTest, QuickPressOfCapsLockItselfTogglesItWhenTheDriverRemapsIt) {
  on(w.defaults.executeQuickHyperKey());
  w.start();  // Caps Lock is the Hyper key: the driver maps it to left Command
  w.machine.keyDown(57);
  // 0.2 seconds counts as a quick press, and 1.5 seconds below as a long one.
  w.runtime.advance(Duration(0.2));
  w.machine.keyUp(57);
  EXPECT_TRUE(w.machine.capsLock().isOn());
  // The toggle acts on the Caps Lock state without a posted key event.
  EXPECT_TRUE(w.machine.poster().posted().empty());

  // A long press with the quick key set to 0 switches Caps Lock off.
  w.defaults.quickHyperKeycode().set(0);
  on(w.defaults.longPressCapsLockTurnsItOff());
  // Caps Lock is still on from the quick press, so the final check sees a real change.
  w.machine.keyDown(57);
  w.runtime.advance(Duration(1.5));
  w.machine.keyUp(57);
  EXPECT_FALSE(w.machine.capsLock().isOn());
}

}  // namespace
}  // namespace quintrel
