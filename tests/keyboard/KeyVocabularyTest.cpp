/*
 * Pins down the fixed number tables and small conversions of the keyboard code: HID usages to key
 * codes, flags and modifier keys, the physical key choice list, button stages and event mask bits.
 * The functions are called directly, without a simulated world, since they take a value and return
 * a value. Values just outside a table or range are included, to check that they yield no match
 * rather than a neighbouring entry.
 */
#include <gtest/gtest.h>

#include <set>

#include "keyboard/ButtonStage.h"
#include "keyboard/EventMask.h"
#include "keyboard/HidUsageTables.h"
#include "keyboard/PhysicalKey.h"

namespace quintrel {
namespace {

TEST(HidUsageTables, KeyCodeTableHasFortyFiveDistinctUsages) {
  const auto table = hidUsageToKeyCodeTable();
  ASSERT_EQ(table.size(), 45u);
  std::set<HidUsage> usages;
  for (const auto& row : table) usages.insert(row.usage);
  // A repeated usage would shrink the set below the row count.
  EXPECT_EQ(usages.size(), 45u);
}

TEST(HidUsageTables, LookupsMatchTheFixedRowsAndFindNothingElse) {
  struct Case {
    HidUsage usage;
    std::optional<VirtualKeyCode> keyCode;
    std::optional<EventFlags> flags;
    std::optional<ModifierKey> modifier;
  };
  // An empty {} means that the lookup returns nullopt. The eight modifier usages, 224 to 231,
  // answer all three lookups; the other keys found here have a key code only.
  const Case cases[] = {
      {41, 53, {}, {}},  // Escape
      {224, 59, EventFlag::control, ModifierKey::leftControl},
      {225, 56, EventFlag::shift, ModifierKey::leftShift},
      {226, 58, EventFlag::option, ModifierKey::leftOption},
      {227, 55, EventFlag::command, ModifierKey::leftCommand},
      {228, 62, EventFlag::control, ModifierKey::rightControl},
      {229, 60, EventFlag::shift, ModifierKey::rightShift},
      {230, 61, EventFlag::option, ModifierKey::rightOption},
      {231, 54, EventFlag::command, ModifierKey::rightCommand},
      {76, 117, {}, {}},   // forward Delete
      {79, 124, {}, {}},   // Right: usage order differs from key order
      {58, 122, {}, {}},   // F1
      {108, 64, {}, {}},   // F17
      {111, 90, {}, {}},   // F20
      {129, 73, {}, {}},   // Volume Down
      {100, {}, {}, {}},   // not in any table
      {57, {}, {}, {}},    // Caps Lock has no virtual key row
      {112, {}, {}, {}},   // F21 is past the table
      {232, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    EXPECT_EQ(hidUsageToKeyCode(c.usage), c.keyCode);
    EXPECT_EQ(hidUsageToEventFlags(c.usage), c.flags);
    EXPECT_EQ(hidUsageToModifierKey(c.usage), c.modifier);
  }
}

// Modifier bits do not follow usage order. Shifting 1 by the usage minus 224 would give left
// Option, usage 226, the value 4, which belongs to left Command; its own bit is 8. The right side
// is swapped likewise, with 64 and 128.
TEST(HidUsageTables, CommandBitsComeBeforeOptionBits) {
  EXPECT_EQ(ModifierKey::leftCommand.rawValue, 4);
  EXPECT_EQ(ModifierKey::leftOption.rawValue, 8);
  EXPECT_EQ(ModifierKey::rightCommand.rawValue, 64);
  EXPECT_EQ(ModifierKey::rightOption.rawValue, 128);
}

TEST(HidUsageTables, UsageFilter) {
  struct Case {
    HidUsagePage page;
    HidUsage usage;
    bool handled;
  };
  // Usages 4 to 231 pass, and not on page 7 alone. Usage 3 passes on page 255 but not on pages 7
  // and 1, while 2 and 232 lie just outside the limits on both 7 and 255.
  const Case cases[] = {
      {7, 3, false},   {255, 3, true},  {1, 3, false},   {7, 4, true},   {12, 4, true},
      {7, 231, true},  {255, 231, true}, {7, 232, false}, {255, 232, false},
      {7, 0xFFFFFFFF, false}, {7, 2, false}, {255, 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isHandledHidUsage(c.page, c.usage), c.handled) << c.page << "/" << c.usage;
  }
}

TEST(PhysicalKey, CaseIndexFollowsTheChoiceListOrder) {
  struct Case {
    HidUsage usage;
    int index;
  };
  // Usages 58 and 69 give indexes 10 and 21, and 104 and 115 give 22 and 33, so each pair keeps
  // one offset. Index 34 is shared by usages outside the list, which is why it has no way back to
  // a usage.
  const Case cases[] = {{57, 0},   {230, 1},  {231, 2},  {229, 3},  {228, 4},  {226, 5},
                        {227, 6},  {225, 7},  {224, 8},  {101, 9},  {58, 10},  {69, 21},
                        {104, 22}, {115, 33}, {4, 34},   {116, 34}, {0, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    EXPECT_EQ(physicalKeyChoiceIndex(c.usage), c.index);
    EXPECT_EQ(physicalKeyIndex(c.usage).has_value(), c.index != kPhysicalKeyOtherIndex);
    // The reverse lookups are checked only for listed keys, since dereferencing an empty optional
    // is undefined.
    if (c.index != kPhysicalKeyOtherIndex) {
      EXPECT_EQ(physicalKeyUsageAtIndex(c.index), c.usage);
      EXPECT_EQ(static_cast<HidUsage>(*physicalKeyForUsage(c.usage)), c.usage);
    }
  }
  EXPECT_EQ(physicalKeyUsageAtIndex(34), std::nullopt);
  EXPECT_EQ(physicalKeyUsageAtIndex(-1), std::nullopt);
  EXPECT_EQ(static_cast<HidUsage>(PhysicalKey::f18), 109u);
  EXPECT_EQ(static_cast<HidUsage>(PhysicalKey::f24), 115u);
}

TEST(ButtonStage, OnlyValueOneIsDown) {
  EXPECT_EQ(buttonStageForValue(1), ButtonStage::down);
  // This is no plain truth test: 2 and -1 are nonzero and still count as up.
  for (std::int64_t v : {0, 2, -1}) EXPECT_EQ(buttonStageForValue(v), ButtonStage::up) << v;
}

TEST(EventMask, MembersAreOneShiftedByTheirType) {
  // These are types 10, 11 and 12, so their bits combine to 0x1C00.
  EXPECT_EQ(EventMask::keyDown | EventMask::keyUp | EventMask::flagsChanged, 0x1C00u);
  EXPECT_EQ(EventMask::gesture, 0x20000000u);
  EXPECT_EQ(EventMask::scrollWheel, 0x400000u);
  EXPECT_EQ(EventMask::mouseMoved, 0x20u);
  // This type's value is far too large for a shift, so bit() has to give 0 instead.
  EXPECT_EQ(EventMask::bit(EventType::tapDisabledByTimeout), 0u);
}

}  // namespace
}  // namespace quintrel
