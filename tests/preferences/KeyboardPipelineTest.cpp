/*
 * Connects the preferences controllers to the simulated keyboard pipeline instead of a journal, so
 * that a click is judged by its effect: the key mapping written, whether the listener runs and
 * which events an application receives. KeyboardPreferencesWorld starts the pipeline first and
 * then hands it to the preferences through PipelineKeyboardControl. After an action the tests call
 * settle() before they look, since restarts are held back and work is queued.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PreferencesTestSupport.h"
#include "backends/sim/SimKeyboardWorld.h"
#include "preferences/PipelineKeyboardControl.h"

namespace quintrel::testing {
namespace {

// The preferences driving the keyboard pipeline on the simulated machine.
struct KeyboardPreferencesWorld {
  SimPreferencesWindow& open() {
    window.show();
    return *windows.preferencesWindows.back();
  }
  // Describes only the newest write, and gives (none) if nothing has been written yet.
  std::string lastMapping() {
    const auto& writes = keyboard.machine.keyboardServices().writes();
    return writes.empty() ? "(none)" : describeKeyMapping(writes.back());
  }
  bool listening() { return keyboard.pipeline().keyboardHID().isListening(); }
  // Past the listener's once-a-second restart guard, with queued work done.
  void settle() { keyboard.runtime.advance(Duration(1.5)); }

  // Members are initialised in this order and destroyed in reverse. The keyboard comes first
  // because started, updates, control and env use it in their initialisers.
  SimKeyboardWorld keyboard;
  // The pipeline exists once started; the keyboard control below is attached to it.
  bool started = (keyboard.start(), true);
  BundleInfo bundle;
  RecordingHost host;
  SimUpdateChecker updates{keyboard.defaults.automaticUpdateChecks()};
  // Attaching needs a pipeline that already exists, so the lambda does it in the initialiser,
  // before env is given the control.
  PipelineKeyboardControl control = [this] {
    PipelineKeyboardControl attached;
    attached.attach(&keyboard.pipeline());
    return attached;
  }();
  PreferencesEnvironment env{keyboard.defaults, keyboard.hyperFlags, keyboard.runtime.notifications(),
                             keyboard.logging,  keyboard.alerts,     control,
                             host,              updates,             bundle};
  SimPreferencesWindowFactory windows;
  PreferencesWindowController window{env, windows};
};

TEST(PreferencesOnTheKeyboard, HyperSwitchRemapsCapsLockAndRunsTheListener) {
  KeyboardPreferencesWorld w;
  auto& v = w.open().hyper;
  ASSERT_FALSE(w.listening());

  v.keyRemapCheckbox.click();
  w.window.hyperSettings()->togglePhysicalKeyRemap();
  w.settle();
  // Usage 57 is Caps Lock and 227 is left Command.
  EXPECT_EQ(w.lastMapping(), "57->227");
  EXPECT_TRUE(w.listening());

  // Caps Lock now gives Hyper: J arrives with Control, Option, Command and Shift.
  w.keyboard.machine.clearObservations();
  // Usage 13 is J, which reaches the application as key code 38. J is pressed and released while
  // Caps Lock is held, and 0x1e0000 is the sum of Shift 0x20000, Control 0x40000, Option 0x80000
  // and Command 0x100000.
  w.keyboard.machine.keyDown(57);
  w.keyboard.machine.keyDown(13);
  w.keyboard.machine.keyUp(13);
  w.keyboard.machine.keyUp(57);
  const auto& events = w.keyboard.machine.applicationEvents();
  ASSERT_FALSE(events.empty());
  // Other events may arrive along with J, so the test looks for one match and not for a fixed
  // list.
  bool sawHyperJ = false;
  for (const auto& event : events) {
    if (SimMachine::describe(event) == "app keydown 38 flags=0x1e0000") sawHyperJ = true;
  }
  EXPECT_TRUE(sawHyperJ);

  v.keyRemapCheckbox.click();
  w.window.hyperSettings()->togglePhysicalKeyRemap();
  w.settle();
  // Caps Lock is itself again in the driver.
  auto& services = w.keyboard.machine.keyboardServices();
  EXPECT_EQ(services.effectiveUsage(w.keyboard.machine.keyboardService(0), 57), 57u);
  EXPECT_TRUE(w.keyboard.pipeline().hidRemap().mapping().empty());
  EXPECT_FALSE(w.listening());
}

TEST(PreferencesOnTheKeyboard, PresetsStartTheListenerTheyNeed) {
  struct Case {
    const char* name;
    SimCheckbox SimPresetsViews::*box;
    void (PresetsViewController::*action)();
    const char* mapping;
  };
  const Case cases[] = {
      // Caps-plus announces the change; the listener and the mapping both react.
      {"WASD arrows", &SimPresetsViews::capsWasdCheckbox, &PresetsViewController::toggleCapsWasd,
       "57->0"},
      {"lone Shift braces", &SimPresetsViews::shiftToBraceCheckbox,
       &PresetsViewController::toggleShiftToBrace, "(none)"},
      {"Windows keyboard", &SimPresetsViews::winKeyRemapCheckbox,
       &PresetsViewController::toggleWinRemap, "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardPreferencesWorld w;
    auto& v = w.open().presets;
    const std::string before = w.lastMapping();
    ASSERT_FALSE(w.listening());
    (v.*c.box).click();
    (w.window.presets()->*c.action)();
    w.settle();
    EXPECT_TRUE(w.listening());
    // Here (none) asks that the mapping still equal the one read before the click, whatever that
    // was. Making a std::string compares the text and not two pointers.
    EXPECT_EQ(w.lastMapping(), c.mapping == std::string("(none)") ? before : c.mapping);
  }
}

}  // namespace
}  // namespace quintrel::testing
