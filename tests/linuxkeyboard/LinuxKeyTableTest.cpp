#include "backends/linux/LinuxKeyTable.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <set>

#include "keyboard/UsKeyLayout.h"

namespace quintrel {
namespace {

TEST(LinuxKeyTableTest, EveryRowRoundTripsAndEachCodeAndUsageAppearsOnce) {
  std::set<LinuxKeyCode> codes;
  std::set<std::pair<HidUsagePage, HidUsage>> usages;
  for (const auto& row : LinuxKeyTable::rows()) {
    EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " twice";
    EXPECT_TRUE(usages.insert({row.hid.page, row.hid.usage}).second)
        << "usage " << row.hid.page << ":" << row.hid.usage << " twice";
    EXPECT_EQ(LinuxKeyTable::hidUsage(row.code), row.hid);
    EXPECT_EQ(LinuxKeyTable::linuxKey(row.hid), row.code);
    EXPECT_TRUE(LinuxKeyTable::name(row.code)) << "code " << row.code << " has no name";
  }
}

// Every key a US layout gives a virtual key code reaches it from a Linux code, so a full-size
// keyboard loses no key on the way in.
TEST(LinuxKeyTableTest, CoversEveryKeyOfTheUsLayoutAndTheFunctionKeysToF24) {
  for (HidUsage usage = 4; usage <= 231; ++usage) {
    // The kernel reads the non-US hash as backslash and the page-7 volume keys as the
    // consumer ones.
    if (usage == 50 || (usage >= 127 && usage <= 129) || !UsKeyLayout::keyCode(usage)) continue;
    const auto code = LinuxKeyTable::linuxKey({HidPage::keyboard, usage});
    ASSERT_TRUE(code) << "usage " << usage;
    EXPECT_EQ(LinuxKeyTable::virtualKeyCode(*code), UsKeyLayout::keyCode(usage)) << "usage " << usage;
  }
  for (int i = 0; i < 24; ++i) {
    const LinuxKeyCode code = i < 10 ? KEY_F1 + i : i < 12 ? KEY_F11 + (i - 10) : KEY_F13 + (i - 12);
    const auto hid = LinuxKeyTable::hidUsage(code);
    ASSERT_TRUE(hid) << "F" << i + 1;
    EXPECT_EQ(hid->usage, (i < 12 ? HidKey::f1 : HidKey::f13 - 12) + static_cast<HidUsage>(i));
  }
}

TEST(LinuxKeyTableTest, KnownKeys) {
  struct Case {
    LinuxKeyCode code;
    const char* name;
    HidKeyUsage hid;
    std::optional<VirtualKeyCode> keyCode;
  } cases[] = {
      {KEY_J, "KEY_J", {7, 13}, KeyCode::j},
      {KEY_CAPSLOCK, "KEY_CAPSLOCK", {7, HidKey::capsLock}, KeyCode::capsLock},
      {KEY_LEFTMETA, "KEY_LEFTMETA", {7, HidKey::leftCommand}, KeyCode::command},
      {KEY_RIGHTALT, "KEY_RIGHTALT", {7, HidKey::rightOption}, 61},
      {KEY_ESC, "KEY_ESC", {7, HidKey::escape}, KeyCode::escape},
      {KEY_LEFT, "KEY_LEFT", {7, 80}, KeyCode::leftArrow},
      {KEY_F24, "KEY_F24", {7, HidKey::f24}, std::nullopt},
      {KEY_VOLUMEUP, "KEY_VOLUMEUP", {12, 0xE9}, std::nullopt},
      {KEY_PLAYPAUSE, "KEY_PLAYPAUSE", {12, 0xCD}, std::nullopt},
      {KEY_FN, "KEY_FN", {HidPage::appleVendorTopCase, HidKey::fn}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinuxKeyTable::name(c.code), c.name);
    EXPECT_EQ(LinuxKeyTable::codeNamed(c.name), c.code);
    EXPECT_EQ(LinuxKeyTable::hidUsage(c.code), c.hid) << c.name;
    EXPECT_EQ(LinuxKeyTable::virtualKeyCode(c.code), c.keyCode) << c.name;
  }
  // The kernel's first name wins over its later aliases; buttons are named too.
  EXPECT_EQ(LinuxKeyTable::name(KEY_COFFEE), "KEY_COFFEE");
  EXPECT_EQ(LinuxKeyTable::name(BTN_LEFT), "BTN_LEFT");
  EXPECT_EQ(LinuxKeyTable::name(0x2ff), std::nullopt);
  EXPECT_EQ(LinuxKeyTable::codeNamed("KEY_NOPE"), std::nullopt);
}

}  // namespace
}  // namespace quintrel
