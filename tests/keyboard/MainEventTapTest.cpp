/*
 * Checks a MainEventTap against a simulated machine: which event types it asks for, when its tap
 * is rebuilt, disabled or enabled again, and what happens when no tap can be made. A test changes
 * settings or machine state in a SimKeyboardWorld, drives the tap by direct calls or posted
 * notifications, and reads the result back from the world's records. Work put on a queue runs when
 * runUntilIdle is called, so tests that depend on it drain the runtime before they look.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimKeyboardWorld.h"

namespace quintrel {
namespace {

// Shared by the tests that need one world and one tap. tap_ is declared after w, so it is
// destroyed before the world whose env it was given.
class MainEventTapTest : public ::testing::Test {
 protected:
  // Builds the MainEventTap on first use and returns the same one afterwards. A test can therefore
  // prepare the world first, for example the bundle path, and the constructor already finds it
  // that way.
  MainEventTap& tap() {
    if (!tap_) tap_ = std::make_unique<MainEventTap>(w.env, nullptr, queue_);
    return *tap_;
  }
  SimKeyboardWorld w;
  // Stays null in these tests, which stands for the main queue; the rebuild test below also runs
  // with a real queue.
  Scheduler* queue_ = nullptr;
  std::unique_ptr<MainEventTap> tap_;
};

// Expected masks are written as the default bits plus what a setting adds. Turning clicks off
// leaves 0x1C00 of 0x6001C1E, so the click bits are 0x600001E. Extra types are a raw mask: 1 << 22
// is 0x400000, the same bit that scrolling adds.
TEST_F(MainEventTapTest, MaskFollowsTheApplyToSwitches) {
  struct Case {
    const char* name;
    std::function<void(Defaults&)> set;
    EventMask::Bits mask;
  };
  const auto on = OptionalBool::userEnabled;
  const auto off = OptionalBool::userDisabled;
  const Case cases[] = {
      {"defaults", [](Defaults&) {}, 0x6001C1E},
      {"click explicitly on", [&](Defaults& d) { d.applyToClick().set(on); }, 0x6001C1E},
      {"click off", [&](Defaults& d) { d.applyToClick().set(off); }, 0x1C00},
      {"drag, move, scroll",
       [&](Defaults& d) {
         d.applyToDrag().set(on);
         d.applyToMove().set(on);
         d.applyToScroll().set(on);
       },
       0x6001C1E | 0x80000C0 | 0x20 | 0x400000},
      {"top slide", [&](Defaults& d) { d.oneSwipeFromTop().set(on); }, 0x6001C1E | 0x20000000},
      {"extra types", [](Defaults& d) { d.matchingEvents().set(1 << 22); }, 0x6001C1E | 0x400000},
      {"negative extra types are ignored", [](Defaults& d) { d.matchingEvents().set(-1); },
       0x6001C1E},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps one case's settings out of the next.
    SimKeyboardWorld world;
    c.set(world.defaults);
    MainEventTap t(world.env, nullptr, nullptr);
    EXPECT_EQ(t.computeEventMask(), c.mask) << c.name;
    // Already equal to the computed mask although createTap was not called.
    EXPECT_EQ(t.currentEventMask(), c.mask) << c.name;
  }
}

TEST_F(MainEventTapTest, MaskChangesRebuildTheTapWithOneLiveSource) {
  // The first pass uses the main queue (null), the second the global queue; the outcome must be
  // the same on both.
  for (const bool onQueue : {false, true}) {
    SimKeyboardWorld world;
    Scheduler* queue = onQueue ? &world.runtime.globalQueue() : nullptr;
    MainEventTap t(world.env, nullptr, queue);
    t.createTap();
    world.runtime.runUntilIdle();
    world.defaults.applyToScroll().set(OptionalBool::userEnabled);
    // Two in a row, before the tap's queue has run anything.
    world.runtime.notifications().post("updateEventMask");
    // The second post arrives while the first rebuild may still have work waiting on the queue. A
    // rebuild that forgot the source of the tap it replaces would leave two live sources, and each
    // event would be handled twice.
    world.runtime.notifications().post("updateEventMask");
    world.runtime.runUntilIdle();
    EXPECT_EQ(world.machine.eventTaps().liveSourceCount(), 1) << (queue ? "queue" : "main");
    EXPECT_EQ(world.machine.eventTaps().liveMask(), 0x6001C1Eu | 0x400000u);
    // One tap from createTap and one for each of the two posts, even though the second post finds
    // the mask unchanged.
    EXPECT_EQ(world.machine.eventTaps().createdCount(), 3);
  }
}

TEST_F(MainEventTapTest, FrontmostToggleDisablesAndRestoresTheTap) {
  auto& taps = w.machine.eventTaps();
  w.runtime.notifications().post("frontmostAppToggle", false);  // no tap yet: creates one
  tap();
  w.runtime.notifications().post("frontmostAppToggle", false);
  // One tap in total so far. The same count at the end shows that later toggles switch this tap
  // off and on instead of making another.
  EXPECT_EQ(taps.createdCount(), 1);
  EXPECT_TRUE(taps.anyEnabled());
  w.runtime.notifications().post("frontmostAppToggle", true);
  EXPECT_FALSE(taps.anyEnabled());
  // Sent while the tap is off, so a payload mistaken for false would show up as an enabled tap.
  w.runtime.notifications().post("frontmostAppToggle", std::string("yes"));  // not a Boolean
  EXPECT_FALSE(taps.anyEnabled());
  w.runtime.notifications().post("frontmostAppToggle", false);
  EXPECT_TRUE(taps.anyEnabled());
  EXPECT_EQ(taps.createdCount(), 1);
}

TEST_F(MainEventTapTest, TimeoutReenablesTheTapAndUserInputLeavesItOff) {
  // A reference to the live log, so lines written later in the test appear in it too.
  const auto& log = w.captureLog();
  tap().createTap();
  w.machine.eventTaps().disableTaps(EventType::tapDisabledByTimeout);
  EXPECT_TRUE(w.machine.eventTaps().anyEnabled());
  // Compares the whole log, so creating the tap must not have logged anything.
  EXPECT_EQ(log, (std::vector<std::string>{"INFO ET Err, restart listening",
                                           "INFO ET exists. enabling"}));

  w.machine.eventTaps().disableTaps(EventType::tapDisabledByUserInput);
  EXPECT_FALSE(w.machine.eventTaps().anyEnabled());

  // A timeout that finds the tap enabled only says so.
  tap().restartListening();
  // The call before this one turns on the tap that user input had left off, so this one finds it
  // enabled.
  tap().restartListening();
  EXPECT_EQ(log.back(), "INFO ET already enabled");
}

TEST_F(MainEventTapTest, TapCreationFailureExplainsAndExits) {
  // Must come before createTap, which is where the refusal is met.
  w.machine.eventTaps().setPermitted(false);
  tap().createTap();
  ASSERT_EQ(w.alerts.shown().size(), 1u);
  const AlertRequest alert = w.alerts.shown()[0];
  EXPECT_EQ(alert.message, "Unable to listen to device input");
  EXPECT_EQ(alert.buttonTitles, std::vector<std::string>{"OK"});
  // rfind with position 0 matches only at the start, so this checks how the text begins.
  EXPECT_EQ(alert.informativeText.rfind("Quintrel is unable to listen to input from your devices.\n\n", 0), 0u);
  EXPECT_NE(alert.informativeText.find("Quintrel will now close and attempt to open System Preferences for you."), std::string::npos);
  EXPECT_EQ(w.machine.application().accessibilitySettingsOpened(), 1);
  EXPECT_EQ(w.systemLog.lines(), std::vector<std::string>{
                                     "com-vantorel-Quintrel Failed to create event tap. Exiting program"});
  // The simulated application records the exit status instead of ending the process, which is why
  // the test can still read it.
  EXPECT_EQ(w.machine.application().exitStatus(), std::optional<int>(1));
}

// The path holds quotes and a command substitution to show that it travels as data. In sh -c the
// argument after the script becomes $0, here "sh", so 0.2 is $1 and the path is $2. The shell does
// not parse an expanded "$2" again, whereas a path pasted into the script text would be run as
// code.
TEST_F(MainEventTapTest, RelaunchPassesPathAndDelayAsArguments) {
  w.machine.application().setBundlePath("/Applications/My \"Q\" $(rm -rf ~).app");
  tap().relaunch(0.2);
  ASSERT_EQ(w.machine.commands().commands().size(), 1u);
  const auto& command = w.machine.commands().commands()[0];
  EXPECT_EQ(command.executable, "/bin/sh");
  EXPECT_EQ(command.arguments,
            (std::vector<std::string>{"-c", "sleep \"$1\"; open \"$2\"", "sh", "0.2",
                                      "/Applications/My \"Q\" $(rm -rf ~).app"}));
  // The shell has to outlive this program: it sleeps while the program terminates, then opens it
  // again.
  EXPECT_FALSE(command.waitForExit);
  EXPECT_EQ(w.machine.application().terminateRequests(), 1);
}

TEST_F(MainEventTapTest, EveryEventLeavesTheTap) {
  w.keyState.hyperActive = true;
  tap().createTap();
  w.runtime.runUntilIdle();
  w.machine.keyDown(4);
  w.machine.mouseButton(SimMachine::MouseButton::right, true);
  ASSERT_EQ(w.machine.applicationEvents().size(), 2u);
  // 0x1E0000 is Shift, Control, Option and Command together. The key press and the mouse press
  // both reach applications, and both carry the hyper modifiers.
  EXPECT_EQ(w.machine.applicationEvents()[0].flags, 0x1E0000u);
  EXPECT_EQ(w.machine.applicationEvents()[1].flags, 0x1E0000u);
}

}  // namespace
}  // namespace quintrel
