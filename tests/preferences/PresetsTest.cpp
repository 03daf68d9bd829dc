/*
 * Checks the presets tab: the menus built in code, the quick press slider, and the rules that keep
 * settings from claiming the same keys. Conflicts are tested with both answers, looking at the
 * dialog, the stored settings and the boxes, because a refused change must be undone on screen as
 * well. Some tests change another tab or a setting directly, to show that the presets follow
 * changes they did not make. The actions are called by hand after a control changes, and a
 * dialog's answer must be queued before its action.
 */
#include <gtest/gtest.h>

#include "PreferencesTestSupport.h"
#include "preferences/PreferenceMenus.h"

namespace quintrel::testing {
namespace {

using Items = std::vector<PopUpItem>;

TEST(Presets, CodeBuiltMenusHaveTheirTitlesTagsAndOrder) {
  const Items& targets = PreferenceMenus::capsLockTargets();
  // The size is asserted first because the ranges and indexes below would run past the end of a
  // shorter list.
  ASSERT_EQ(targets.size(), 50u);
  EXPECT_EQ(Items(targets.begin(), targets.begin() + 12),
            (Items{{"esc", 41}, {"nothing (disable it)", -1}, {"left control", 224},
                   {"left shift", 225}, {"left option", 226}, {"left command", 227},
                   {"right control", 228}, {"right shift", 229}, {"right option", 230},
                   {"right command", 231}, {"return (enter)", 40}, {"delete (backspace)", 42}}));
  // The end of the range is excluded, so this compares the five items at 22 to 26. F1 is at 26,
  // which puts F12 at 37, F13 at 38 and F24 at 49. The tags jump from 69 for F12 to 104 for F13.
  EXPECT_EQ(Items(targets.begin() + 22, targets.begin() + 27),
            (Items{{"down arrow", 81}, {"mute", 127}, {"volume up", 128}, {"volume down", 129},
                   {"F1", 58}}));
  EXPECT_EQ(targets[37], (PopUpItem{"F12", 69}));
  EXPECT_EQ(targets[38], (PopUpItem{"F13", 104}));
  EXPECT_EQ(targets[49], (PopUpItem{"F24", 115}));

  const Items& quick = PreferenceMenus::quickPressKeys();
  ASSERT_EQ(quick.size(), 46u);
  // This menu uses a different numbering from the one above: esc is 53 here and 41 there, so tags
  // must not be carried from one menu to the other.
  EXPECT_EQ(Items(quick.begin(), quick.begin() + 4),
            (Items{{"esc", 53}, {"caps lock", 57}, {"left control", 59}, {"left shift", 56}}));
  // From position 26 to the end of 46 there are twenty items, F1 to F20. Their tags follow no
  // sequence, so the list is compared in full.
  EXPECT_EQ(Items(quick.begin() + 26, quick.end()),
            (Items{{"F1", 122},  {"F2", 120},  {"F3", 99},   {"F4", 118},  {"F5", 96},
                   {"F6", 97},   {"F7", 98},   {"F8", 100},  {"F9", 101},  {"F10", 109},
                   {"F11", 103}, {"F12", 111}, {"F13", 105}, {"F14", 107}, {"F15", 113},
                   {"F16", 106}, {"F17", 64},  {"F18", 79},  {"F19", 80},  {"F20", 90}}));
}

TEST(Presets, MenusMarkTheStoredItemAndNothingDisablesCapsLock) {
  PreferencesWorld w({{"capsLockRemapped", kOn}, {"capsLockKeycode", integer(41)},
                      {"quickHyperKeycode", integer(122)}});
  auto& v = w.open().presets;
  EXPECT_EQ(v.capsLockRemapSelect.items(), PreferenceMenus::capsLockTargets());
  EXPECT_EQ(v.capsLockRemapSelect.checkedTag(), 41);
  EXPECT_EQ(v.capsLockRemapSelect.selectedTitle(), "esc");
  EXPECT_EQ(v.quickPressKeySelect.checkedTag(), 122);
  EXPECT_EQ(v.quickPressKeySelect.selectedTitle(), "F1");

  // Picking by title reports whether the item was found. Asserting it stops the test before the
  // action would run on the old selection.
  ASSERT_TRUE(v.capsLockRemapSelect.pick("nothing (disable it)"));
  w.window.presets()->selectCapsLockRemap();
  // Disabling Caps Lock is stored as the key code -1, while the remap itself stays a separate
  // setting.
  EXPECT_EQ(w.defaults().capsLockKeycode().value(), -1);
  EXPECT_EQ(v.capsLockRemapSelect.checkedTag(), -1);

  ASSERT_TRUE(v.quickPressKeySelect.pick("esc"));
  w.window.presets()->selectQuickPressKey();
  EXPECT_EQ(w.defaults().quickHyperKeycode().value(), 53);
  EXPECT_EQ(v.quickPressKeySelect.checkedTag(), 53);
}

TEST(Presets, SliderShowsEveryValueButStoresOnlyOnRelease) {
  // The setting is in seconds and the slider in milliseconds, so 0.3 appears as 300.
  PreferencesWorld w({{"quickPressTimeout", 0.3f}});
  auto& v = w.open().presets;
  auto& presets = *w.window.presets();
  EXPECT_EQ(v.quickPressSlider.value(), 300);
  EXPECT_EQ(v.quickPressDurationLabel.text(), "300 ms");

  // Taken once the window is open, so the later comparison covers only the slider's movement.
  const int writesBefore = w.context.memoryStore().writeCount();
  // The value 420.4 stands for the fractions a dragged slider can give. The label is read only
  // after the last step, at 450.
  for (double ms : {350.0, 420.4, 450.0}) {
    v.quickPressSlider.setValue(ms);
    presets.selectQuickPressDuration(SliderPhase::moving);
  }
  EXPECT_EQ(v.quickPressDurationLabel.text(), "450 ms");
  // The setting is a float, so the comparison allows for rounding; the unchanged write count then
  // rules out a write of the same value.
  EXPECT_FLOAT_EQ(w.defaults().quickPressTimeout().value(), 0.3f);
  EXPECT_EQ(w.context.memoryStore().writeCount(), writesBefore);

  v.quickPressSlider.setValue(500);
  // The end of the drag is what stores the value: 500 milliseconds become 0.5 seconds.
  presets.selectQuickPressDuration(SliderPhase::ended);
  EXPECT_EQ(v.quickPressDurationLabel.text(), "500 ms");
  EXPECT_FLOAT_EQ(w.defaults().quickPressTimeout().value(), 0.5f);
}

TEST(Presets, ArrowsAndHomeRowSymbolsExcludeEachOther) {
  // One conflict: what is on beforehand, the box and action that challenge it, the queued answer,
  // the expected dialog and the state afterwards.
  struct Case {
    const char* name;
    std::map<std::string, SettingValue> stored;
    void (PresetsViewController::*action)();
    SimCheckbox SimPresetsViews::*box;
    std::size_t answer;
    const char* message;
    const char* text;
    bool wasd, hjkl, home;  // settings on afterwards
  };
  using P = PresetsViewController;
  using V = SimPresetsViews;
  const char* home = "Conflict: Caps lock + home row";
  const char* arrows = "Conflict: Caps lock arrows";
  // In the first row home row symbols are on and WASD is switched on; OK leaves WASD on and the
  // symbols off. Cancel in the second row keeps the symbols and leaves HJKL off. The third row has
  // both arrow sets on, and a single OK must clear the two of them.
  const Case cases[] = {
      {"WASD over home row, OK", {{"capsHomeSymbol", kOn}}, &P::toggleCapsWasd,
       &V::capsWasdCheckbox, PreferencesWorld::kOK, home,
       "Disable that setting and enable WASD arrows?", true, false, false},
      {"HJKL over home row, Cancel", {{"capsHomeSymbol", kOn}}, &P::toggleCapsHjkl,
       &V::capsHjklCheckbox, PreferencesWorld::kCancel, home,
       "Disable that setting and enable HJKL arrows?", false, false, true},
      {"home row over WASD and HJKL, OK", {{"capsWasdArrows", kOn}, {"capsHjklArrows", kOn}},
       &P::toggleCapsHomeSymbol, &V::capsHomeSymbolCheckbox, PreferencesWorld::kOK, arrows,
       "Disable that setting and enable home row symbols?", false, false, true},
      {"home row over HJKL, Cancel", {{"capsHjklArrows", kOn}}, &P::toggleCapsHomeSymbol,
       &V::capsHomeSymbolCheckbox, PreferencesWorld::kCancel, arrows,
       "Disable that setting and enable home row symbols?", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreferencesWorld w(c.stored);
    auto& v = w.open().presets;
    w.answer(c.answer);
    (v.*c.box).click();
    (w.window.presets()->*c.action)();
    // Exactly one dialog is expected, also in the row where two arrow settings stand in the way.
    // Asserting it guards the indexing below.
    ASSERT_EQ(w.alerts.shown().size(), 1u);
    EXPECT_EQ(w.alerts.shown()[0].message, c.message);
    EXPECT_EQ(w.alerts.shown()[0].informativeText, c.text);
    EXPECT_EQ(w.defaults().capsWasdArrows().isOn(), c.wasd);
    EXPECT_EQ(w.defaults().capsHjklArrows().isOn(), c.hjkl);
    EXPECT_EQ(w.defaults().capsHomeSymbol().isOn(), c.home);
    // The click has already changed the box, so after Cancel the action must set it back to agree
    // with the setting.
    EXPECT_EQ(v.capsWasdCheckbox.isOn(), c.wasd);
    EXPECT_EQ(v.capsHjklCheckbox.isOn(), c.hjkl);
    EXPECT_EQ(v.capsHomeSymbolCheckbox.isOn(), c.home);
    // A cancelled choice tells the keyboard nothing.
    EXPECT_EQ(w.journal.entries.empty(), c.answer == PreferencesWorld::kCancel);
  }
}

TEST(Presets, CapsLockRemapTakesCapsLockFromHyperAfterAsking) {
  for (const std::size_t answer : {PreferencesWorld::kCancel, PreferencesWorld::kOK}) {
    // No key is stored for Hyper, so it sits on its default, Caps Lock, and the two remaps
    // collide.
    PreferencesWorld w({{"keyRemap", kOn}});
    auto& window = w.open();
    w.answer(answer);
    window.presets.capsLockRemapCheckbox.click();
    w.window.presets()->toggleCapsLockRemap();
    ASSERT_EQ(w.alerts.shown().size(), 1u);
    EXPECT_EQ(w.alerts.shown()[0].message, "Conflict: Caps lock already remapped");
    // The two remaps end in opposite states: OK moves Caps Lock to the remap, Cancel leaves it
    // with Hyper. The hyper key tab must show the same result.
    const bool ok = answer == PreferencesWorld::kOK;
    EXPECT_EQ(window.presets.capsLockRemapCheckbox.isOn(), ok);
    EXPECT_EQ(w.defaults().capsLockRemapped().isOn(), ok);
    EXPECT_EQ(w.defaults().keyRemap().isOn(), !ok);
    EXPECT_EQ(window.hyper.keyRemapCheckbox.isOn(), !ok);
  }
}

TEST(Presets, CapsLockBoxFollowsChangesMadeElsewhere) {
  PreferencesWorld w({{"capsLockRemapped", kOn}});
  auto& window = w.open();
  ASSERT_TRUE(window.presets.capsLockRemapCheckbox.isOn());
  // The hyper key tab takes Caps Lock; the Caps Lock remap gives way.
  window.hyper.keyRemapCheckbox.click();
  // Queuing after the click is early enough, because the dialog appears only when the action runs.
  w.answer(PreferencesWorld::kOK);
  w.window.hyperSettings()->togglePhysicalKeyRemap();
  EXPECT_FALSE(w.defaults().capsLockRemapped().isOn());
  EXPECT_FALSE(window.presets.capsLockRemapCheckbox.isOn());
}

TEST(Presets, HyperOnArrowsIsOfferedOnlyWithArrowsOnAHyperOrMehCapsLock) {
  PreferencesWorld w({{"capsWasdArrows", kOn}});
  auto& window = w.open();
  auto& arrowsOption = window.presets.applyHyperToArrowsCheckbox;
  // Arrows alone are not enough: neither Hyper nor Meh is switched on yet.
  EXPECT_TRUE(arrowsOption.isHidden());

  // The setting is written directly, with no action called, so the check box has to react to the
  // change itself.
  w.defaults().mehRemap().set(OptionalBool::userEnabled);  // Meh on Caps Lock
  EXPECT_FALSE(arrowsOption.isHidden());
  // Moving Meh to right Option leaves Caps Lock without Hyper or Meh, and the option disappears
  // although Meh is still on.
  w.defaults().mehKeycode().set(230);
  EXPECT_TRUE(arrowsOption.isHidden());
  w.defaults().keyRemap().set(OptionalBool::userEnabled);  // Hyper on Caps Lock
  EXPECT_FALSE(arrowsOption.isHidden());

  // WASD was stored as on, so this click turns it off. With no arrows left the option hides, even
  // though Hyper still holds Caps Lock.
  window.presets.capsWasdCheckbox.click();
  w.window.presets()->toggleCapsWasd();
  EXPECT_TRUE(arrowsOption.isHidden());
  // Either arrow set is enough to bring the option back. Home row symbols are off, so no dialog
  // comes up and no answer is needed.
  window.presets.capsHjklCheckbox.click();
  w.window.presets()->toggleCapsHjkl();
  EXPECT_FALSE(arrowsOption.isHidden());
}

TEST(Presets, BraceAndPastePopUpsStoreTheirCases) {
  // The stored brace value 3 shows as curly braces. The paste value 9 matches no item, so the
  // pop-up must fall back to tag 1 and not be left without a selection.
  PreferencesWorld w({{"shiftToBraceSelection", integer(3)}, {"pasteRemap", integer(9)}});
  auto& v = w.open().presets;
  EXPECT_EQ(v.shiftToBraceSelect.selectedTitle(), "{ }");
  EXPECT_EQ(v.pasteRemapSelect.selectedTag(), 1);  // an unknown stored value reads as right

  v.shiftToBraceSelect.pickTag(4);
  w.window.presets()->selectBrace();
  EXPECT_EQ(w.defaults().shiftToBraceSelection().value(), Braces::angle);
  // The same tag means different things in the two menus: 4 is angle for the braces and hyper for
  // paste.
  v.pasteRemapSelect.pickTag(4);
  w.window.presets()->selectPasteRemapping();
  EXPECT_EQ(w.defaults().pasteRemap().value(), PasteRemap::hyper);
}

}  // namespace
}  // namespace quintrel::testing
