/*
 * Checks how stored settings turn into key choices and how Hyper state reaches the status item
 * image. Brace and paste selections are decoded from stored integers, with a fallback for values
 * that match no choice. HyperFlags reads its set from Defaults once and writes Shift changes back.
 * HyperActivation changes SharedKeyState and, when the setting allows, the image, so the later
 * tests build these on one in-memory store.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimStatusItemImage.h"
#include "base/Runtime.h"
#include "keyboard/BraceKeys.h"
#include "keyboard/HyperActivation.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/PasteRemapKeys.h"
#include "keyboard/SharedKeyState.h"
#include "settings/Defaults.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {
namespace {

TEST(Braces, StoredSelectionAndKeys) {
  struct Case {
    std::int64_t stored;
    BraceKey left;
    BraceKey right;
  };
  // Each key is a key code with its flags. Selections 2 and 3 share keys 33 and 30 and differ by
  // Shift alone. Values past the last choice, such as 5, and negative ones read as selection 1.
  const Case cases[] = {
      {0, {25, EventFlag::shift}, {29, EventFlag::shift}},  // unset reads as parentheses
      {1, {25, EventFlag::shift}, {29, EventFlag::shift}},
      {2, {33, 0}, {30, 0}},
      {3, {33, EventFlag::shift}, {30, EventFlag::shift}},
      {4, {43, EventFlag::shift}, {47, EventFlag::shift}},
      {5, {25, EventFlag::shift}, {29, EventFlag::shift}},
      {-1, {25, EventFlag::shift}, {29, EventFlag::shift}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const Braces braces = bracesFromStored(c.stored);
    EXPECT_EQ(braceKey(braces, BraceSide::left), c.left);
    EXPECT_EQ(braceKey(braces, BraceSide::right), c.right);
  }
}

TEST(PasteRemap, StoredSelectionAndAllowedKeys) {
  struct Case {
    std::int64_t stored;
    ModifierKey allowed;
  };
  // Selection 4 is the Hyper variant and names no modifier key, so its empty set is a real result
  // and not the fallback. 7 matches no choice and falls back to selection 1, right Command.
  const Case cases[] = {
      {0, ModifierKey::rightCommand},
      {1, ModifierKey::rightCommand},
      {2, ModifierKey::leftCommand},
      {3, ModifierKey::leftCommand | ModifierKey::rightCommand},
      {4, ModifierKey{}},
      {7, ModifierKey::rightCommand},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pasteRemapAllowedKeys(pasteRemapFromStored(c.stored)), c.allowed) << c.stored;
  }
  EXPECT_EQ(pasteRemapFromStored(4), PasteRemap::hyper);
}

// Members are initialised in this order, and later ones are built from earlier ones: defaults
// takes the runtime's notifications and the store, activation takes state, defaults and
// statusImage. Moving activation up would hand it objects that are not yet constructed.
class KeyStateTest : public ::testing::Test {
 protected:
  ManualRuntime runtime;
  MemorySettingsStore store;
  Defaults defaults{runtime.notifications(), store};
  SharedKeyState state;
  SimStatusItemImage statusImage;
  HyperActivation activation{state, defaults, statusImage, runtime.mainQueue()};
};

TEST_F(KeyStateTest, HyperSetComesFromTheSettingOnFirstUse) {
  struct Case {
    std::int64_t stored;
    EventFlags hyper;
  };
  const Case cases[] = {
      {0, 0x1E0000},
      {0x1C0000, 0x1C0000},  // Hyper without Shift
      {0x140000, 0x140000},
      {-5, 0x1E0000},  // outside the setting's range: the default set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Stored before HyperFlags exists, so its first hyper() call finds the row's value.
    defaults.hyperFlags().set(c.stored);
    HyperFlags flags(defaults);
    EXPECT_EQ(flags.hyper(), c.hyper);
    // Computed once: a later change of the setting alone does not move it.
    defaults.hyperFlags().set(0x40000);
    EXPECT_EQ(flags.hyper(), c.hyper);
  }
  EXPECT_EQ(HyperFlags::meh, 0xE0000u);
}

TEST_F(KeyStateTest, ShiftToggleTouchesOnlyShiftAndIsWrittenBack) {
  defaults.hyperFlags().set(0);
  HyperFlags flags(defaults);
  flags.setShiftIncluded(false);
  // The second call checks that this sets a state and does not flip a bit: 0x1E0000 without Shift,
  // 0x20000, is 0x1C0000, and a flip would bring Shift back.
  flags.setShiftIncluded(false);
  EXPECT_EQ(flags.hyper(), 0x1C0000u);
  EXPECT_EQ(defaults.hyperFlags().value(), 0x1C0000);
  flags.setShiftIncluded(true);
  EXPECT_EQ(flags.hyper(), 0x1E0000u);
  EXPECT_EQ(defaults.hyperFlags().value(), 0x1E0000);
}

TEST_F(KeyStateTest, StatusImageFollowsHyperOnlyWhenKeyMenuBarIconIsOn) {
  struct Case {
    OptionalBool keyMenuBarIcon;
    StatusIcon icon;
    bool active;
    const char* image;  // nullptr: no image change
  };
  const Case cases[] = {
      {OptionalBool::userEnabled, StatusIcon::productIcon, true, "altStatusTemplate"},
      {OptionalBool::userEnabled, StatusIcon::hyperIcon, true, "altStatusTemplate"},
      {OptionalBool::userEnabled, StatusIcon::productIcon, false, "StatusTemplate"},
      {OptionalBool::userEnabled, StatusIcon::hyperIcon, false, "HyperStatusTemplate"},
      {OptionalBool::undefined, StatusIcon::hyperIcon, true, nullptr},
      {OptionalBool::userDisabled, StatusIcon::productIcon, true, nullptr},
  };
  for (const auto& c : cases) {
    // A new image for each row means images() holds just that row's changes. state is shared and
    // stays active from the first row to the second, yet the second still sets its image.
    SimStatusItemImage image;
    HyperActivation hyper{state, defaults, image, runtime.mainQueue()};
    // Both settings change after hyper is built and must still take effect in the setHyperActive()
    // call below.
    defaults.keyMenuBarIcon().set(c.keyMenuBarIcon);
    defaults.statusIcon().set(c.icon);
    hyper.setHyperActive(c.active);
    // The state follows in each row, also where the image is left alone.
    EXPECT_EQ(state.hyperActive.load(), c.active);
    if (c.image) {
      EXPECT_EQ(image.images(), std::vector<std::string>{c.image});
    } else {
      EXPECT_TRUE(image.images().empty());
    }
  }
}

TEST_F(KeyStateTest, ResetClearsBooleansButKeepsHeldModifiers) {
  defaults.keyMenuBarIcon().set(OptionalBool::userEnabled);
  // Goes through activation, unlike the direct writes below, so the image changes to the active
  // one and the reset has something to put back.
  activation.setHyperActive(true);
  state.mehActive = true;
  state.capsLockHeld = true;
  state.capsComboFired = true;
  state.gestureHyperActive = true;
  state.windowsAltHeld = true;
  state.windowsKeyHeld = true;
  state.heldModifierKeys = ModifierKey::leftShift | ModifierKey::rightCommand;

  activation.resetKeyState();

  EXPECT_FALSE(state.hyperActive || state.mehActive || state.capsLockHeld ||
               state.capsComboFired || state.gestureHyperActive || state.windowsAltHeld ||
               state.windowsKeyHeld);
  // The held set is compared as a whole, so the reset may neither drop nor add a key.
  EXPECT_EQ(state.heldModifierKeys.load(), ModifierKey::leftShift | ModifierKey::rightCommand);
  // statusIcon was not set in this test, and the image that returns is the idle one of
  // productIcon.
  EXPECT_EQ(statusImage.current(), "StatusTemplate");
}

}  // namespace
}  // namespace quintrel
