/*
 * Drives the seek tab through simulated controls. Each test builds a PreferencesWorld, with stored
 * settings where it needs them, and opens the window so that the tab's controller exists. A user
 * action takes two steps: change the control, then call the controller method that reads it. The
 * results are looked for in the stored settings, in the controls, and in the alerts or popovers
 * the world recorded. Settings written straight to the defaults test the opposite way, from the
 * store to the controls.
 */
#include <gtest/gtest.h>

#include "PreferencesTestSupport.h"
#include "preferences/PreferenceMenus.h"

namespace quintrel::testing {
namespace {

TEST(SeekTab, ControlsStartFromTheSettings) {
  PreferencesWorld w({{"seekRemapKeycode", integer(231)}, {"seekHoldMode", kOn},
                      {"seekOptions", integer(3)}, {"focusThenClick", kOn},
                      {"modifierSeekMode", integer(2)}});
  auto& v = w.open().seek;
  EXPECT_EQ(v.shortcutStackView.recorders(), (std::vector<std::string>{"toggleSeek"}));
  EXPECT_EQ(v.remapKeySeekSelect.items(), PreferenceMenus::seekKeys());
  // The setting holds a keycode and the pop-up shows its name: 231 is listed as "right command".
  EXPECT_EQ(v.remapKeySeekSelect.selectedTitle(), "right command");
  EXPECT_TRUE(v.holdModeCheckbox.isOn());
  EXPECT_TRUE(v.holdModeCheckbox.isEnabled());
  // The stored 3 is 1 + 2, and this box stands for the bit worth 2; with the default of 1 it is
  // off.
  EXPECT_TRUE(v.axSeekCheckbox.isOn());
  EXPECT_FALSE(v.onlyFrontmostCheckbox.isOn());
  EXPECT_TRUE(v.frontmostFirstCheckbox.isOn());
  EXPECT_FALSE(v.semicolonCycleCheckbox.isOn());
  // Only the clicks mode turns this box on, so the stored mode 2 leaves it off.
  EXPECT_FALSE(v.clickModesCheckbox.isOn());
}

TEST(SeekTab, NoSeekKeyDisablesTheHoldModeBoxAndKeepsItsState) {
  PreferencesWorld w({{"seekRemapKeycode", integer(231)}, {"seekHoldMode", kOn}});
  auto& v = w.open().seek;
  ASSERT_TRUE(v.remapKeySeekSelect.pick("none"));
  // The action takes no argument, so the pick has to come first.
  w.window.seek()->selectKeyRemapSeek();
  // "none" is stored as keycode 0.
  EXPECT_EQ(w.defaults().seekRemapKeycode().value(), 0);
  EXPECT_FALSE(v.holdModeCheckbox.isEnabled());
  // Without a key the box is only greyed out. Its tick and the stored setting stay, so choosing a
  // key again brings back the user's earlier choice.
  EXPECT_TRUE(v.holdModeCheckbox.isOn());
  EXPECT_TRUE(w.defaults().seekHoldMode().isOn());

  // A key chosen elsewhere (another window, the configuration) enables it again.
  w.defaults().seekRemapKeycode().set(58);
  // No controller method was called here: the tab has to notice the changed setting by itself.
  EXPECT_EQ(v.remapKeySeekSelect.selectedTitle(), "F1");
  EXPECT_TRUE(v.holdModeCheckbox.isEnabled());
}

TEST(SeekTab, CapsLockForSeekWhileHyperUsesIt) {
  // With keyRemap on, Hyper already holds Caps Lock, whose tag in the seek pop-up is 57.
  PreferencesWorld w({{"keyRemap", kOn}, {"seekRemapKeycode", integer(230)}});
  auto& window = w.open();
  auto& v = window.seek;
  // Counted after opening, so that writes made while the window loads don't matter.
  const int writesBefore = w.context.memoryStore().writeCount();

  // The answer is set before the action, because the question is asked and answered inside that
  // call.
  w.answer(PreferencesWorld::kCancel);
  v.remapKeySeekSelect.pickTag(57);
  w.window.seek()->selectKeyRemapSeek();
  ASSERT_EQ(w.alerts.shown().size(), 1u);
  EXPECT_EQ(w.alerts.shown()[0].message, "Conflict: Caps lock already remapped");
  EXPECT_EQ(w.alerts.shown()[0].informativeText,
            "Disable other remappings and continue with this one?");
  // Cancel puts the pop-up back from 57 to the stored 230. Comparing write counts is stricter than
  // comparing values: it would also catch a write that was undone afterwards.
  EXPECT_EQ(v.remapKeySeekSelect.selectedTag(), 230);
  EXPECT_EQ(w.context.memoryStore().writeCount(), writesBefore);

  w.answer(PreferencesWorld::kOK);
  v.remapKeySeekSelect.pickTag(57);
  w.window.seek()->selectKeyRemapSeek();
  EXPECT_EQ(w.defaults().seekRemapKeycode().value(), 57);
  // Hyper's remapping ends as explicitly disabled by the user, not as unset.
  EXPECT_EQ(w.defaults().keyRemap().value(), OptionalBool::userDisabled);
  EXPECT_FALSE(window.hyper.keyRemapCheckbox.isOn());
  // Seek registers its key and re-applies the remapping itself when the setting changes.
  EXPECT_TRUE(w.journal.entries.empty());
}

TEST(SeekTab, AccessibilityBoxTogglesOneBitOfTheOptions) {
  PreferencesWorld w;
  auto& v = w.open().seek;
  EXPECT_EQ(w.defaults().seekOptions().value().rawValue, 1);
  EXPECT_FALSE(v.axSeekCheckbox.isOn());
  v.axSeekCheckbox.click();
  w.window.seek()->toggleAxSeek();
  // Only the bit worth 2 changes, 1 to 3 and back to 1, so the other option survives both clicks.
  EXPECT_EQ(w.defaults().seekOptions().value().rawValue, 3);
  v.axSeekCheckbox.click();
  w.window.seek()->toggleAxSeek();
  EXPECT_EQ(w.defaults().seekOptions().value().rawValue, 1);
}

TEST(SeekTab, ClickModesBoxChoosesBetweenClicksAndPassthrough) {
  PreferencesWorld w;
  auto& v = w.open().seek;
  EXPECT_TRUE(v.clickModesCheckbox.isOn());
  v.clickModesCheckbox.click();
  w.window.seek()->toggleClickMode();
  EXPECT_EQ(w.defaults().modifierSeekMode().value(), ModifierSeekMode::modifierPassthrough);
  v.clickModesCheckbox.click();
  w.window.seek()->toggleClickMode();
  EXPECT_EQ(w.defaults().modifierSeekMode().value(), ModifierSeekMode::clicks);
}

TEST(SeekTab, InfoPopoversAreMadeOnceAndShownBesideTheirButton) {
  PreferencesWorld w;
  auto& window = w.open();
  auto& seek = *w.window.seek();
  // These only serve as anchors. They are compared by address below, so they must live until the
  // end of the test.
  SimCheckbox infoButton, axInfoButton, clickInfoButton;
  seek.showInfo(infoButton);
  seek.showInfo(infoButton);
  seek.showAccessibilityInfo(axInfoButton);
  seek.showClickModesInfo(clickInfoButton);
  // Four calls make three popovers: the second showInfo reuses the first one and only adds a
  // showing.
  EXPECT_EQ(window.seek.popovers.made(),
            (std::vector<std::string>{"SeekInfoViewController", "AccessibilityInfoViewController",
                                      "ClickModesInfoViewController"}));
  const auto& showings = window.seek.popovers.showings();
  ASSERT_EQ(showings.size(), 4u);
  EXPECT_EQ(showings[1].anchor, &infoButton);
  EXPECT_EQ(showings[2].anchor, &axInfoButton);
  EXPECT_EQ(showings[3].anchor, &clickInfoButton);

  // The hyper tab keeps its own popovers, so its "Info" appears in its own list even with the same
  // anchor button.
  w.window.hyperSettings()->showInfo(infoButton);
  EXPECT_EQ(window.hyper.popovers.made(), (std::vector<std::string>{"Info"}));
}

}  // namespace
}  // namespace quintrel::testing
