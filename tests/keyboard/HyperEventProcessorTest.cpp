/*
 * Drives HyperEventProcessor with single events in a simulated keyboard world and checks how
 * handleEvent() rewrites each one in place. Key state and settings are set directly on the world,
 * so no key press has to pass through the HID listener first. A table covers the rewriting rules
 * and their precedence, each row with its own world and processor. The other tests share the
 * fixture's processor across their events, so that the chosen layout, a fired combination or an
 * armed watchdog carries from one event to the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backends/sim/SimKeyboardWorld.h"
#include "keyboard/GestureEventSink.h"
#include "keyboard/HyperEventProcessor.h"

namespace quintrel {
namespace {

constexpr EventFlags kShift = EventFlag::shift;
constexpr EventFlags kControl = EventFlag::control;
constexpr EventFlags kOption = EventFlag::option;
constexpr EventFlags kCommand = EventFlag::command;
constexpr EventFlags kCaps = EventFlag::capsLock;
constexpr EventFlags kFn = EventFlag::secondaryFn;
// The Hyper set of a world with nothing stored for hyperFlags. It holds Shift, Control, Option and
// Command but neither Caps Lock nor Fn, which is why rows that expect Fn add it separately.
constexpr EventFlags kHyper = 0x1E0000;

// Fields other than these three keep InputEvent's defaults.
InputEvent key(VirtualKeyCode code, EventFlags flags, EventType type = EventType::keyDown) {
  InputEvent e;
  e.type = type;
  e.keyCode = code;
  e.flags = flags;
  return e;
}

class ProcessorTest : public ::testing::Test {
 protected:
  // Builds the processor on the first call, so settings and key state changed before that are
  // already in place. The gestures argument counts on that first call alone; later calls return
  // the same object and ignore it, so a test with a sink must pass it the first time.
  HyperEventProcessor& processor(GestureEventSink* gestures = nullptr) {
    if (!processor_) {
      processor_ = std::make_unique<HyperEventProcessor>(
          w.runtime.notifications(), w.defaults, w.keyState, w.hyperFlags, w.logging,
          w.systemLog, w.machine.inputSource(), gestures);
    }
    return *processor_;
  }
  void on(OptionalBoolDefault& setting) { setting.set(OptionalBool::userEnabled); }

  SimKeyboardWorld w;
  // Declared after w, so it is destroyed before the world it was built from.
  std::unique_ptr<HyperEventProcessor> processor_;
};

struct Case {
  const char* name;
  // Runs before the processor exists; left empty, the row uses the world as it starts.
  std::function<void(SimKeyboardWorld&)> setUp;
  InputEvent in;
  InputEvent out;
  // Expected capsComboFired afterwards; true in the rows where a caps-plus combination replaced
  // the key.
  bool comboFiredAfter = false;
};

TEST_F(ProcessorTest, RewritesEventsAsTheStateAndSettingsSay) {
  // Takes a pointer to the Defaults accessor rather than the setting itself, since each row's
  // world, and with it the setting, does not exist until the loop runs.
  auto enable = [](OptionalBoolDefault& (Defaults::*setting)()) {
    return [setting](SimKeyboardWorld& w) { (w.defaults.*setting)().set(OptionalBool::userEnabled); };
  };
  // Runs a before b and nests for three or more steps. The steps are copied into the result,
  // because the arguments are gone by the time a row runs.
  auto both = [](auto a, auto b) { return [a, b](SimKeyboardWorld& w) { a(w); b(w); }; };
  auto hyper = [](SimKeyboardWorld& w) { w.keyState.hyperActive = true; };
  auto caps = [](SimKeyboardWorld& w) { w.keyState.capsLockHeld = true; };
  auto held = [](ModifierKey keys) {
    return [keys](SimKeyboardWorld& w) { w.keyState.heldModifierKeys = keys; };
  };
  // The click carries both Command and Caps Lock, so one event shows the difference: unchanged
  // when nothing is engaged, reduced to the plain Hyper set when Hyper is active.
  InputEvent click;
  click.type = EventType::leftMouseDown;
  click.flags = kCommand | kCaps;
  InputEvent clickHyper = click;
  clickHyper.flags = kHyper;

  // In the paste hyper row the incoming 0x1E0000 loses Control, 0x40000, and leaves 0x1A0000,
  // which is Command, Option and Shift. In the caps-plus rows under Hyper the Command that comes
  // with the key is dropped, so Command + Shift on key 0 gives key 123 with Fn and Shift; the full
  // set appears only with applyHyperToCapsArrows. With HJKL and IJKL both on, key 38 ends as 123,
  // the result of the later IJKL rule.
  const Case cases[] = {
      {"nothing engaged: a click passes unchanged", {}, click, click},
      {"Hyper: Caps Lock off, Command part of the set", hyper, key(0, kCaps | kCommand),
       key(0, kHyper)},
      {"Hyper: clicks too", hyper, click, clickHyper},
      {"Hyper: Left keeps Fn", hyper, key(123, kFn | EventFlag::numericPad),
       key(123, kHyper | kFn | EventFlag::numericPad)},
      {"Hyper: F18 keeps Fn on key up", hyper, key(79, 0, EventType::keyUp),
       key(79, kHyper | kFn, EventType::keyUp)},
      {"Hyper: the synthetic marker goes", hyper, key(0, EventFlag::syntheticFlag), key(0, kHyper)},
      {"Meh", [](SimKeyboardWorld& w) { w.keyState.mehActive = true; }, key(0, kCaps),
       key(0, 0xE0000)},
      {"Hyper wins over Meh",
       [](SimKeyboardWorld& w) { w.keyState.hyperActive = true; w.keyState.mehActive = true; },
       key(0, 0), key(0, kHyper)},
      {"a gesture holds Hyper", [](SimKeyboardWorld& w) { w.keyState.gestureHyperActive = true; },
       key(0, 0), key(0, kHyper)},
      {"Windows key alone: Command becomes Option",
       [](SimKeyboardWorld& w) { w.keyState.windowsKeyHeld = true; }, key(0, kCommand),
       key(0, kOption)},
      {"Windows Alt alone: Option becomes Command",
       [](SimKeyboardWorld& w) { w.keyState.windowsAltHeld = true; }, key(0, kOption | kShift),
       key(0, kCommand | kShift)},
      {"Windows key and Alt: unchanged",
       [](SimKeyboardWorld& w) { w.keyState.windowsAltHeld = true; w.keyState.windowsKeyHeld = true; },
       key(0, kOption), key(0, kOption)},
      {"caps-plus Space: Return with no flags even under Shift",
       both(caps, enable(&Defaults::capsSpaceEnter)), key(49, kShift), key(36, 0), true},
      {"caps-plus IJKL runs after HJKL",
       both(caps, both(enable(&Defaults::capsHjklArrows), enable(&Defaults::capsIjklArrows))),
       key(38, 0), key(123, kFn), true},
      {"caps-plus arrow takes Shift along", both(caps, enable(&Defaults::capsWasdArrows)),
       key(13, kShift), key(126, kFn | kShift), true},
      {"caps-plus under Hyper leaves the remapped key's Command behind",
       both(both(caps, hyper), enable(&Defaults::capsWasdArrows)), key(0, kCommand | kShift),
       key(123, kFn | kShift), true},
      {"caps-plus with applyHyperToCapsArrows",
       both(both(caps, hyper),
            both(enable(&Defaults::capsWasdArrows), enable(&Defaults::applyHyperToCapsArrows))),
       key(0, kCommand), key(123, kHyper | kFn), true},
      {"caps-plus remapped to Control leaves Control behind",
       both(both(caps, enable(&Defaults::capsLockRemapped)), enable(&Defaults::capsWasdArrows)),
       key(0, kControl | kShift), key(123, kFn | kShift), true},
      {"caps-plus home row symbol", both(caps, enable(&Defaults::capsHomeSymbol)),
       key(41, kCommand), key(27, kShift), true},
      {"caps held, no combination matches: later rules run", both(caps, enable(&Defaults::capsWasdArrows)),
       key(4, kShift), key(4, kShift)},
      {"paste right: right Command + V gains Option and Shift",
       both(enable(&Defaults::pasteRemapped), held(ModifierKey::rightCommand)), key(9, kCommand),
       key(9, kCommand | kOption | kShift)},
      {"paste right: right Shift is outside the set",
       both(enable(&Defaults::pasteRemapped), held(ModifierKey::rightCommand | ModifierKey::rightShift)),
       key(9, kCommand | kShift), key(9, kCommand | kShift)},
      {"paste hyper: exactly the paste set",
       both(both(enable(&Defaults::pasteRemapped), hyper),
            [](SimKeyboardWorld& w) { w.defaults.pasteRemap().set(PasteRemap::hyper); }),
       key(9, kHyper), key(9, 0x1A0000)},
      {"Shift + Delete with Caps Lock on is forward delete", enable(&Defaults::shiftDeleteToForward),
       key(51, kShift | kCaps), key(117, kShift | kCaps)},
      {"Shift + Control + Delete stays", enable(&Defaults::shiftDeleteToForward),
       key(51, kShift | kControl), key(51, kShift | kControl)},
      {"Hyper + Delete is forward delete without touching the flags",
       both(enable(&Defaults::hyperDeleteToForward), hyper), key(51, kCommand), key(117, kCommand)},
      {"Home is Command + Left", enable(&Defaults::homeEndLines), key(115, kFn), key(123, kFn | kCommand)},
      {"End under Hyper gets the set and Fn", both(enable(&Defaults::homeEndLines), hyper),
       key(119, 0), key(124, kHyper | kFn)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row keeps the settings, key state and capsComboFired of one row from
    // reaching the next.
    SimKeyboardWorld world;
    // Calling an empty std::function would throw, so it is tested first.
    if (c.setUp) c.setUp(world);
    HyperEventProcessor p(world.runtime.notifications(), world.defaults, world.keyState,
                          world.hyperFlags, world.logging, world.systemLog,
                          world.machine.inputSource(), nullptr);
    InputEvent event = c.in;
    // The return value is a request to relaunch, not a verdict on the event; the rewrite is found
    // in event itself.
    EXPECT_FALSE(p.handleEvent(event));
    EXPECT_EQ(event.keyCode, c.out.keyCode);
    EXPECT_EQ(event.flags, c.out.flags) << std::hex << event.flags;
    EXPECT_EQ(world.keyState.capsComboFired.load(), c.comboFiredAfter);
  }
}

TEST_F(ProcessorTest, ColemakTablesFollowTheSelectedInputSource) {
  w.keyState.capsLockHeld = true;
  on(w.defaults.capsHjklArrows());
  // refreshKeyboardLayout() is called after each selection, so that the processor's table matches
  // the source before the next event.
  w.machine.inputSource().select("com.apple.keylayout.Colemak");
  processor().refreshKeyboardLayout();

  InputEvent j = key(38, kShift);
  processor().handleEvent(j);
  EXPECT_EQ(j.keyCode, 38);  // J is not in the Colemak table: no combination yet
  EXPECT_FALSE(w.keyState.capsComboFired.load());

  // Key 45 types N in Colemak, where the table has Down, so it becomes 125 with Fn. It also marks
  // the combination as fired, which the Home check below depends on.
  InputEvent n = key(45, 0);
  processor().handleEvent(n);
  EXPECT_EQ(n.keyCode, 125);
  EXPECT_EQ(n.flags, kFn);

  // Once a combination fired, an unmatched key of the same press keeps its flags and skips
  // the later rules.
  on(w.defaults.homeEndLines());
  // With Caps Lock not held, homeEndLines would turn key 115 into 123 with Command, as the Home
  // row of the table shows; here the key and its Shift both stay.
  InputEvent home = key(115, kShift);
  processor().handleEvent(home);
  EXPECT_EQ(home.keyCode, 115);
  EXPECT_EQ(home.flags, kShift);

  // No selected source at all falls back to the US layout.
  w.machine.inputSource().select(std::nullopt);
  processor().refreshKeyboardLayout();
  EXPECT_EQ(processor().keyboardLayout(), KeyboardLayout::us);
}

TEST_F(ProcessorTest, KeyDownsAreAnnouncedToSeekOnlyWithTypeToSeek) {
  std::vector<ApplicationEvent> announced;
  // The subscriber has run by the time handleEvent() returns, so the checks need no
  // runUntilIdle(). any_cast throws if the notification carries another type.
  auto sub = w.runtime.notifications().subscribe("keyEvent", [&](const Notification& n) {
    announced.push_back(std::any_cast<ApplicationEvent>(n.object));
  });
  InputEvent a = key(0, kShift | 0x100);
  processor().handleEvent(a);
  EXPECT_TRUE(announced.empty());

  // The same event is sent again with the setting on, so the one announcement comes from this
  // second pass.
  on(w.defaults.typeToSeek());
  processor().handleEvent(a);
  // The key up must add nothing, which keeps the count at one.
  InputEvent up = key(0, 0, EventType::keyUp);
  processor().handleEvent(up);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].keyCode, 0);
  EXPECT_EQ(announced[0].modifierFlags, kShift);  // device bits dropped
}

// Stands in for the touch pipeline: it answers with next and counts the calls.
class FakeGestures : public GestureEventSink {
 public:
  // True reports touches and false a gesture event with zero touches, which is what the watchdog
  // reacts to.
  std::optional<bool> next;
  int tracked = 0;
  int delivered = 0;
  std::optional<bool> trackGestureEvent(const InputEvent&) override {
    ++tracked;
    return next;
  }
  void deliverTrackedTouches() override { ++delivered; }
};

TEST_F(ProcessorTest, GestureEventsReachTheTouchPipelineAndPassUnchanged) {
  FakeGestures gestures;
  gestures.next = true;
  // Hyper is on to show that gesture events skip the flag rewriting: Command comes back as Command
  // and not as the Hyper set.
  w.keyState.hyperActive = true;
  InputEvent gesture;
  gesture.type = EventType::gesture;
  gesture.flags = kCommand;
  processor(&gestures).handleEvent(gesture);
  EXPECT_EQ(gesture.flags, kCommand);
  EXPECT_EQ(gestures.delivered, 1);

  gesture.subtype = 6;  // skipped subtype
  processor().handleEvent(gesture);
  InputEvent pressure;
  pressure.type = EventType::pressure;
  processor().handleEvent(pressure);
  // Still one, from the first event: neither subtype 6 nor a pressure event is handed to
  // trackGestureEvent().
  EXPECT_EQ(gestures.tracked, 1);
}

TEST_F(ProcessorTest, ZeroTouchWatchdogAsksForOneRelaunchOnlyWhenArmed) {
  FakeGestures gestures;
  gestures.next = false;
  InputEvent gesture;
  gesture.type = EventType::gesture;
  // Unarmed, even a longer run of zero-touch events than the armed one below asks for nothing.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(processor(&gestures).handleEvent(gesture));

  processor().armZeroTouchWatchdog();
  int relaunches = 0;
  // Each true adds one. The request comes somewhere within 21 zero-touch events and is made once,
  // so the next 30 return false although touches are still missing.
  for (int i = 0; i < 21; ++i) relaunches += processor().handleEvent(gesture);
  EXPECT_EQ(relaunches, 1);
  EXPECT_EQ(w.systemLog.lines(), std::vector<std::string>{
                                     "com-vantorel-Quintrel Touches are not being detected. Restarting."});
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(processor().handleEvent(gesture));

  // A touch disarms it.
  processor().armZeroTouchWatchdog();
  gestures.next = true;
  processor().handleEvent(gesture);
  // With the watchdog disarmed by the touch, waking gives no relaunch request either.
  EXPECT_FALSE(processor().afterWake());
}

TEST_F(ProcessorTest, DebugLogNamesTheState) {
  // Capture starts before the event, and the runtime is drained before the lines are read.
  w.captureLog();
  w.keyState.hyperActive = true;
  InputEvent a = key(0, 0);
  processor().handleEvent(a);
  w.runtime.runUntilIdle();
  // back() on an empty vector is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(w.logLines().empty());
  EXPECT_EQ(w.logLines().back(), "DEBUG hyper: true, meh: false");
}

}  // namespace
}  // namespace quintrel
