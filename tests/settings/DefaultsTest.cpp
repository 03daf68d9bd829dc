/*
 * Checks the settings registry: how a stored value becomes the value a setting reports, which keys
 * exist and in what order, and what happens when several threads use it. The first test goes
 * through find() and valueText(), so one table can cover settings of different types. Defaults is
 * built on a store and a notification center that the test owns, and both are declared before it
 * so that they outlive it.
 */
#include "settings/Defaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "settings/MemorySettingsStore.h"

namespace quintrel {
namespace {

// One stored value and the text its setting must report. An empty stored leaves the key out of the
// store, which is a different case from storing zero.
struct ReadCase {
  std::string key;
  std::optional<SettingValue> stored;  // nothing: the domain has no value
  std::string expected;                // the effective value as text
};

// Zero rules, enumeration fallbacks and wrong-typed values, read by a freshly built registry.
TEST(DefaultsTest, ReadsEffectiveValuesFromTheDomain) {
  // A wrong-typed value reads like a missing one. For physicalKeycode that is 0, which is replaced
  // by 57; hyperFlags has no replacement and stays 0. Only zero is replaced, so touchListenerDelay
  // keeps -3. An enumeration value that names no case falls back, as statusIcon does from 7 to
  // productIcon. Option sets combine bits: seekOptions 3 is 1 + 2, recognition and accessibility.
  const ReadCase cases[] = {
      {"physicalKeycode", std::int64_t{0}, "57"},
      {"physicalKeycode", std::int64_t{36}, "36"},
      {"physicalKeycode", std::nullopt, "57"},
      {"physicalKeycode", std::string("36"), "57"},  // wrong type reads 0, then substituted
      {"mehKeycode", std::nullopt, "57"},
      {"quickHyperKeycode", std::int64_t{0}, "57"},
      {"capsLockKeycode", std::nullopt, "224"},
      {"keyboardConnectionDelay", std::nullopt, "1"},
      {"gestures", std::int64_t{0}, "2"},
      {"gestures", std::int64_t{16}, "16"},
      {"hyperFlags", std::nullopt, "0"},
      {"touchListenerDelay", std::int64_t{-3}, "-3"},
      {"quickPressTimeout", 0.0f, "1"},
      {"quickPressTimeout", 0.25f, "0.25"},
      {"quickPressTimeout", 0.25, "1"},  // a double where a float belongs
      {"footprintAlpha", std::nullopt, "0.3"},
      {"oneTopTriggerThreshold", std::nullopt, "12"},
      {"cornerStartMax", 0.0f, "60"},
      {"filterLightTouches", -1.0f, "-1"},
      {"filterLightTouches", std::nullopt, "0"},
      {"doubleShiftTime", std::nullopt, "0.4"},
      {"doubleShiftTime", 0.0, "0.4"},
      {"doubleShiftTime", 0.7, "0.7"},
      {"seekOptions", std::int64_t{0}, "recognition"},
      {"seekOptions", std::nullopt, "recognition"},
      {"seekOptions", std::int64_t{3}, "recognition|accessibility"},
      {"seekOptions", std::int64_t{2}, "accessibility"},
      {"statusIcon", std::int64_t{2}, "hyperIcon"},
      {"statusIcon", std::int64_t{0}, "productIcon"},
      {"statusIcon", std::int64_t{7}, "productIcon"},
      {"pasteRemap", std::int64_t{5}, "right"},
      {"pasteRemap", std::int64_t{4}, "hyper"},
      {"modifierSeekMode", std::nullopt, "clicks"},
      {"modifierSeekMode", std::int64_t{3}, "justClick"},
      {"shiftToBraceSelection", std::int64_t{-1}, "parentheses"},
      {"shiftToBraceSelection", std::int64_t{4}, "angle"},
      {"keyRemap", std::int64_t{9}, "undefined"},
      {"keyRemap", std::int64_t{1}, "userEnabled"},
      {"applyToClick", std::int64_t{2}, "userDisabled"},
      {"applyToClick", true, "undefined"},
      {"usePrivateFramework", true, "true"},
      {"usePrivateFramework", std::int64_t{1}, "false"},
      {"lastVersion", std::string("1.4"), "\"1.4\""},
      {"lastVersion", std::int64_t{14}, "nil"},
      {"lastCloudSync", Date{0.0}, "2001-01-01T00:00:00Z"},
      {"lastCloudSync", 12.0, "nil"},
      {"automaticUpdateChecks", std::nullopt, "false"},
      {"suppressInitializationIssue", true, "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    MemorySettingsStore store;
    // The value goes in before the registry is built, so it is found by reading the store and not
    // through a change notice.
    if (c.stored) store.setValue(c.key, *c.stored);
    NotificationCenter center;
    Defaults defaults(center, store);
    Default* setting = defaults.find(c.key);
    ASSERT_NE(setting, nullptr);
    // valueText() gives the effective value as text, with strings in quotes and nil for an empty
    // optional.
    EXPECT_EQ(setting->valueText(), c.expected);
  }
}

// Fixes the number of keys and their order. A new setting means changing the 95 here, and the
// positions below if it comes near the end.
TEST(DefaultsTest, RegistryListsEveryKeyOnceInTableOrder) {
  const auto descriptions = Defaults::descriptions();
  ASSERT_EQ(descriptions.size(), 95u);
  EXPECT_EQ(descriptions.front().key, "lastVersion");
  EXPECT_EQ(descriptions[94].key, "automaticUpdateChecks");
  EXPECT_EQ(descriptions[93].key, "lastCloudSync");
  std::set<std::string_view> unique;
  for (const auto& d : descriptions) EXPECT_TRUE(unique.insert(d.key).second) << d.key;
  // The extra setting has a list of its own and is not counted in the 95, although find() reaches
  // it too, as the table above shows.
  EXPECT_FALSE(unique.contains("suppressInitializationIssue"));
  ASSERT_EQ(Defaults::extraDescriptions().size(), 1u);
  EXPECT_EQ(Defaults::extraDescriptions()[0].key, "suppressInitializationIssue");

  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  const auto all = defaults.all();
  ASSERT_EQ(all.size(), descriptions.size());
  // all() must follow the order of descriptions(), so that the same index means the same setting
  // in both.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].get().key(), descriptions[i].key);
  // Building every member reads the domain and writes nothing.
  EXPECT_EQ(store.writeCount(), 0);
  EXPECT_EQ(defaults.find("noSuchKey"), nullptr);
}

// Eight threads ask for the same setting at once. All must get the same object, or a caller could
// hold a second copy with a separate cached value.
TEST(DefaultsTest, MembersAreCreatedOncePerRegistryEvenWhenRacing) {
  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  // Sized before the threads start. Each thread writes only its own element, so the vector needs
  // no lock.
  std::vector<IntDefault*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value, because the loop moves on while the threads run.
    threads.emplace_back([&, i] { seen[i] = &defaults.physicalKeycode(); });
  }
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen.front());
  EXPECT_EQ(&defaults.suppressInitializationIssue(), &defaults.suppressInitializationIssue());
}

// Input threads read settings while the main thread sets them. Run under ThreadSanitizer
// this shows the caches are race-free; everywhere it checks readers see whole values only.
TEST(DefaultsTest, ReadersOnOtherThreadsSeeWholeValues) {
  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  std::atomic<bool> done{false};
  // Atomic because all three readers may count a bad value.
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const auto version = defaults.lastVersion().value();
        // The writer stores only strings made of x, so any other character means the read caught a
        // string halfway through a change. The value is empty until the first write.
        if (version && *version != std::string(version->size(), 'x')) ++torn;
        const auto color = defaults.footprintColor().typedValue();
        // The writer gives red and blue the same n / 300, so a difference means that parts of two
        // colours were mixed.
        if (color && color->red != color->blue) ++torn;
        const auto keycode = defaults.physicalKeycode().value();
        // The values written run from 58 to 356, and 57 is reported before the first write.
        // Nothing below 57 is ever right.
        if (keycode < 57) ++torn;
        (void)defaults.keyRemap().isOn();
        (void)defaults.lastCloudSync().value();
      }
    });
  }
  for (int n = 1; n < 300; ++n) {
    defaults.lastVersion().set(std::string(static_cast<std::size_t>(n), 'x'));
    defaults.footprintColor().setTypedValue(CodableColor{n / 300.0, 0, n / 300.0, 1});
    defaults.physicalKeycode().set(57 + n);
    defaults.keyRemap().set(n % 2 == 0);
    defaults.lastCloudSync().set(Date{static_cast<double>(n)});
  }
  // The readers loop until they see this, so it must come before the joins or they would never
  // return.
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace quintrel
