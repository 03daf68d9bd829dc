/*
 * Checks the tab for the Hyper and Meh keys: how its controls start from stored settings, which
 * image goes with a key or a gesture, and what its actions do to settings, labels and neighbouring
 * tabs. The tests that need a window seed a PreferencesWorld, open it, change a control and call
 * the controller method themselves. Where a dialog is expected, its answer is queued before the
 * action. The Caps Lock tests also check that a cancelled choice leaves the settings alone and
 * puts the control back.
 */
#include <gtest/gtest.h>

#include "PreferencesTestSupport.h"
#include "preferences/KeyImages.h"

namespace quintrel::testing {
namespace {

TEST(HyperSettings, ControlsStartFromTheSettings) {
  // The flags 0x1C0000 lack Shift's 0x20000, so the title shows three symbols and the Shift box is
  // off. Key 230 is right Option, and 109 is F18, which uses the image shared by the function
  // keys. mehRemap is not stored, so its box is off although its key is still shown.
  PreferencesWorld w({{"keyRemap", kOn},
                      {"physicalKeycode", integer(230)},
                      {"mehKeycode", integer(109)},
                      {"hyperFlags", integer(0x1C0000)},
                      {"gestures", integer(8)},
                      {"applyToDrag", kOn},
                      {"changeMenuBarIcon", kOn}});
  auto& v = w.open().hyper;
  EXPECT_EQ(v.titleLabel.text(), "⌃⌥⌘");
  EXPECT_FALSE(v.includeShiftCheckbox.isOn());
  EXPECT_TRUE(v.keyRemapCheckbox.isOn());
  EXPECT_EQ(v.physicalKeySelect.selectedTag(), 230);
  EXPECT_EQ(v.physicalKeyImage.imageName(), "rightOptionTemplate");
  EXPECT_FALSE(v.mehRemapCheckbox.isOn());
  EXPECT_EQ(v.mehKeySelect.selectedTitle(), "F18");
  EXPECT_EQ(v.mehKeyImage.imageName(), "fKeyTemplate");
  EXPECT_EQ(v.trackpadGestureSelect.selectedTag(), 8);
  EXPECT_EQ(v.trackpadGestureImageView.imageName(), "hyperSlideBottomRightTemplate");
  // The icon and haptic boxes belong to the slide, which is off; they keep their states.
  EXPECT_FALSE(v.trackpadCheckbox.isOn());
  EXPECT_TRUE(v.changeMenuBarIconCheckbox.isHidden());
  EXPECT_TRUE(v.changeMenuBarIconCheckbox.isOn());
  EXPECT_TRUE(v.hapticFeedbackCheckbox.isHidden());
  // Clicks are reached unless switched off; the others only when switched on.
  EXPECT_TRUE(v.clickEventsCheckbox.isOn());
  EXPECT_TRUE(v.dragEventsCheckbox.isOn());
  EXPECT_FALSE(v.moveEventsCheckbox.isOn());
  EXPECT_FALSE(v.scrollEventsCheckbox.isOn());
}

TEST(HyperSettings, ImagesNameTheKeyAndTheSlide) {
  // Function keys come in two runs, 58 to 69 for F1 to F12 and 104 to 115 for F13 to F24. The rows
  // test both ends of each run. The codes 70 and 116, one past the ends, fall back to the Caps
  // Lock image, and so does -1.
  const std::pair<std::int64_t, const char*> keys[] = {
      {57, "capslockTemplate"},      {230, "rightOptionTemplate"}, {231, "rightCommandTemplate"},
      {229, "rightShiftTemplate"},   {228, "rightControlTemplate"}, {226, "leftOptionTemplate"},
      {227, "leftCommandTemplate"},  {225, "leftShiftTemplate"},   {224, "leftControlTemplate"},
      {101, "menuTemplate"},         {58, "fKeyTemplate"},         {69, "fKeyTemplate"},
      {104, "fKeyTemplate"},         {115, "fKeyTemplate"},        {70, "capslockTemplate"},
      {116, "capslockTemplate"},     {-1, "capslockTemplate"},
  };
  for (const auto& [usage, image] : keys) EXPECT_EQ(KeyImages::forKey(usage), image) << usage;
  // The tags 1, 2, 4, 8 and 16 are separate bits. The value 3 combines 1 and 2, so it names no
  // single corner and gets the same picture as 16.
  const std::pair<std::int64_t, const char*> gestures[] = {
      {1, "hyperSlideTopLeftTemplate"},     {2, "hyperSlideTopRightTemplate"},
      {4, "hyperSlideBottomLeftTemplate"},  {8, "hyperSlideBottomRightTemplate"},
      {16, "hyperSlideDownTemplate"},       {3, "hyperSlideDownTemplate"},
  };
  for (const auto& [raw, image] : gestures) EXPECT_EQ(KeyImages::forGesture(raw), image) << raw;
}

TEST(HyperSettings, ShiftBoxChangesTheHyperSetAndTheTitle) {
  PreferencesWorld w;
  auto& v = w.open().hyper;
  EXPECT_EQ(v.titleLabel.text(), "⌃⌥⌘⇧");
  EXPECT_TRUE(v.includeShiftCheckbox.isOn());

  v.includeShiftCheckbox.click();
  w.window.hyperSettings()->toggleShift();
  EXPECT_EQ(v.titleLabel.text(), "⌃⌥⌘");
  // The live flags and the stored setting are checked separately, since both must lose Shift:
  // 0x1E0000 less 0x20000 is 0x1C0000.
  EXPECT_EQ(w.context.hyperFlags().hyper(), 0x1C0000u);
  EXPECT_EQ(w.defaults().hyperFlags().value(), 0x1C0000);

  // The second click must bring back exactly the starting set, so the action may add Shift's bit
  // but must leave the other three as they are.
  v.includeShiftCheckbox.click();
  w.window.hyperSettings()->toggleShift();
  EXPECT_EQ(v.titleLabel.text(), "⌃⌥⌘⇧");
  EXPECT_EQ(w.defaults().hyperFlags().value(), 0x1E0000);
}

TEST(HyperSettings, ChoosingCapsLockWhileSeekUsesItAsks) {
  // Hyper starts on 230, so it does not compete with seek on 57 until the pop-up is moved to Caps
  // Lock. The same choice is then made twice in one world, first cancelled and then accepted,
  // which also shows that Cancel does not block a later attempt.
  PreferencesWorld w({{"keyRemap", kOn}, {"physicalKeycode", integer(230)},
                      {"seekRemapKeycode", integer(57)}});
  auto& v = w.open().hyper;
  auto& hyper = *w.window.hyperSettings();

  // Counted after the window is open, so that writes made while it loads are not charged to the
  // cancelled choice.
  const int writesBefore = w.context.memoryStore().writeCount();
  w.answer(PreferencesWorld::kCancel);
  v.physicalKeySelect.pickTag(57);
  hyper.selectPhysicalKey();
  ASSERT_EQ(w.alerts.shown().size(), 1u);
  const AlertRequest dialog = w.alerts.shown()[0];
  EXPECT_EQ(dialog.message, "Conflict: Caps lock already remapped");
  EXPECT_EQ(dialog.informativeText, "Disable other remappings and continue with this one?");
  EXPECT_EQ(dialog.buttonTitles, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_FALSE(dialog.showsSuppressionCheckbox);
  // The pick has already moved the pop-up to 57, so Cancel must return it to the stored 230 and
  // keep the image in step.
  EXPECT_EQ(v.physicalKeySelect.selectedTag(), 230);
  EXPECT_EQ(v.physicalKeyImage.imageName(), "rightOptionTemplate");
  EXPECT_EQ(w.context.memoryStore().writeCount(), writesBefore);
  EXPECT_TRUE(w.journal.entries.empty());

  w.answer(PreferencesWorld::kOK);
  v.physicalKeySelect.pickTag(57);
  hyper.selectPhysicalKey();
  // The presenter still lists the first dialog, so a count of two means one new question.
  EXPECT_EQ(w.alerts.shown().size(), 2u);
  // Accepting releases Caps Lock from seek by storing 0 as its key, and stores 57 for Hyper.
  EXPECT_EQ(w.defaults().seekRemapKeycode().value(), 0);
  EXPECT_EQ(w.defaults().physicalKeycode().value(), 57);
  EXPECT_EQ(v.physicalKeyImage.imageName(), "capslockTemplate");
  // One request covers both changed settings, and the cancelled attempt has added none.
  EXPECT_EQ(w.journal.entries, (std::vector<std::string>{"apply"}));
  // The seek tab follows the change it did not make.
  EXPECT_EQ(w.windows.preferencesWindows[0]->seek.remapKeySeekSelect.selectedTag(), 0);
}

TEST(HyperSettings, RemapSwitchesAskOnlyWhenCapsLockIsContested) {
  struct Case {
    const char* name;
    // Settings in place before the window opens; an empty map leaves the defaults.
    std::map<std::string, SettingValue> stored;
    bool meh;                          // switch Meh on, else Hyper
    std::optional<std::size_t> answer;  // none: no dialog expected
    // After the action:
    OptionalBool hyper, mehState, capsLockRemapped;
    std::int64_t seekKey;
  };
  using enum OptionalBool;
  // Both remaps sit on Caps Lock unless another key is stored. Accepting releases it from the
  // row's other holders: in the fifth row Hyper becomes userDisabled and seek goes from 57 to 0.
  // capsLockRemapped is written as userDisabled even if it was undefined, as the second row shows,
  // while Cancel leaves undefined settings undefined. In the first row Meh is on 230, so seek
  // keeps 57 and no question is asked.
  const Case cases[] = {
      {"Meh on another key never asks",
       {{"mehKeycode", integer(230)}, {"seekRemapKeycode", integer(57)}}, true, std::nullopt,
       undefined, userEnabled, undefined, 57},
      {"Hyper on a free Caps Lock does not ask", {}, false, std::nullopt,
       userEnabled, undefined, userDisabled, 0},
      {"Hyper on Caps Lock held by Meh, OK",
       {{"mehRemap", kOn}, {"capsLockRemapped", kOn}}, false, PreferencesWorld::kOK,
       userEnabled, userDisabled, userDisabled, 0},
      {"Hyper on Caps Lock held by Meh, Cancel", {{"mehRemap", kOn}}, false,
       PreferencesWorld::kCancel, undefined, userEnabled, undefined, 0},
      {"Meh on Caps Lock held by Hyper and seek, OK",
       {{"keyRemap", kOn}, {"seekRemapKeycode", integer(57)}}, true, PreferencesWorld::kOK,
       userDisabled, userEnabled, userDisabled, 0},
      {"Meh on Caps Lock remapped to Escape, Cancel",
       {{"capsLockRemapped", kOn}, {"capsLockKeycode", integer(41)}}, true,
       PreferencesWorld::kCancel, undefined, undefined, userEnabled, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreferencesWorld w(c.stored);
    auto& v = w.open().hyper;
    // A row without an answer queues none, and the dialog count below then catches an unexpected
    // question.
    if (c.answer) w.answer(*c.answer);
    // This must be a reference to the window's own box, because clicking a copy would not reach
    // the control the action reads.
    auto& box = c.meh ? v.mehRemapCheckbox : v.keyRemapCheckbox;
    box.click();
    c.meh ? w.window.hyperSettings()->toggleMehKeyRemap()
          : w.window.hyperSettings()->togglePhysicalKeyRemap();
    EXPECT_EQ(w.alerts.shown().size(), c.answer ? 1u : 0u);
    // Comparing the three-state value tells undefined from userDisabled, so a needless write shows
    // up too.
    EXPECT_EQ(w.defaults().keyRemap().value(), c.hyper);
    EXPECT_EQ(w.defaults().mehRemap().value(), c.mehState);
    EXPECT_EQ(w.defaults().capsLockRemapped().value(), c.capsLockRemapped);
    EXPECT_EQ(w.defaults().seekRemapKeycode().value(), c.seekKey);
    // Both boxes show what is stored, whichever of them was switched.
    EXPECT_EQ(v.keyRemapCheckbox.isOn(), c.hyper == userEnabled);
    EXPECT_EQ(v.mehRemapCheckbox.isOn(), c.mehState == userEnabled);
  }
}

TEST(HyperSettings, TrackpadSwitchShowsItsOptionsAndWakesTheRightListener) {
  struct Case {
    bool privateFramework;
    bool on;
    std::vector<std::string> posted;
  };
  // With the private framework, switching on posts startDeviceListener and switching off posts
  // nothing. Without it, both directions post updateEventMask.
  const Case cases[] = {
      {true, true, {"post startDeviceListener"}},
      {true, false, {}},
      {false, true, {"post updateEventMask"}},
      {false, false, {"post updateEventMask"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "private " << c.privateFramework << " on " << c.on);
    // The stored state is the opposite of the wanted one, so that a single click arrives at it: a
    // row that ends on starts from kOff.
    PreferencesWorld w({{"usePrivateFramework", c.privateFramework},
                        {"oneSwipeFromTop", c.on ? kOff : kOn}});
    auto& window = w.open();
    auto& v = window.hyper;
    v.trackpadCheckbox.click();
    w.window.hyperSettings()->toggleTrackpad();
    EXPECT_EQ(w.defaults().oneSwipeFromTop().isOn(), c.on);
    EXPECT_EQ(v.changeMenuBarIconCheckbox.isHidden(), !c.on);
    EXPECT_EQ(v.hapticFeedbackCheckbox.isHidden(), !c.on);
    EXPECT_EQ(w.journal.entries, c.posted);
    // The settings tab's relaunch row follows the slide at once.
    EXPECT_EQ(window.settings.wakeRelaunchStackView.isHidden(), !c.on);
  }
}

TEST(HyperSettings, GestureChoiceIsStoredAndPictured) {
  PreferencesWorld w;
  auto& v = w.open().hyper;
  EXPECT_EQ(v.trackpadGestureSelect.selectedTag(), 2);  // the default slide
  EXPECT_EQ(v.trackpadGestureImageView.imageName(), "hyperSlideTopRightTemplate");
  // The tag is itself the stored value, so picking 16 stores 16, and the picture must change along
  // with it.
  v.trackpadGestureSelect.pickTag(16);
  w.window.hyperSettings()->selectGesture();
  EXPECT_EQ(w.defaults().gestures().value(), 16);
  EXPECT_EQ(v.trackpadGestureImageView.imageName(), "hyperSlideDownTemplate");
}

}  // namespace
}  // namespace quintrel::testing
