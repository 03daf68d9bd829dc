/*
 * Exercises the setting classes on an in-memory store, following a value from set() or an import
 * through the cached value to the stored one and to the update that observers receive. The fixture
 * shares one store and one notification centre among the settings of a test, and gathers their
 * updates in a single list in order of delivery. Counting store writes alongside those updates
 * separates three outcomes: nothing happened, a silent write, and a write that was announced. The
 * last test moves up to the Defaults registry and its sync hook.
 */
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "settings/BoolDefault.h"
#include "settings/CodableColor.h"
#include "settings/DateDefault.h"
#include "settings/Defaults.h"
#include "settings/FloatDefault.h"
#include "settings/IntDefault.h"
#include "settings/JSONDefault.h"
#include "settings/MemorySettingsStore.h"
#include "settings/OptionSetDefault.h"
#include "settings/OptionalBoolDefault.h"
#include "settings/StringDefault.h"

namespace quintrel {
namespace {

// A domain, a centre and a recorder of every update posted for one key.
class SettingsFixture : public ::testing::Test {
 protected:
  // Works with any setting class that has onChange. The any_cast throws if the notification
  // carries something other than a DefaultUpdate, and the caller holds the returned subscription
  // for as long as it wants updates.
  template <typename Setting>
  NotificationCenter::Subscription record(Setting& setting) {
    return setting.onChange([this](const Notification& n) {
      updates.push_back(std::any_cast<DefaultUpdate>(n.object));
    });
  }

  MemorySettingsStore store;
  NotificationCenter center;
  // Declared after store and center because it is built from both.
  SettingsContext context{center, store};
  std::vector<DefaultUpdate> updates;
};

TEST_F(SettingsFixture, SetWritesAndAnnouncesOnlyRealChangesToObservedKeys) {
  BoolDefault observed(context, "observed");
  BoolDefault quiet(context, "quiet");
  auto subscription = record(observed);

  observed.set(false);  // equal to the cached value: nothing at all
  // The write count proves that the store was not touched; reading the key back could not tell an
  // absent value from a stored false.
  EXPECT_EQ(store.writeCount(), 0);
  EXPECT_TRUE(updates.empty());

  observed.set(true);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(std::any_cast<bool>(updates[0].value), true);
  EXPECT_EQ(std::any_cast<bool>(updates[0].oldValue), false);
  EXPECT_EQ(store.boolValue("observed"), true);

  quiet.set(true);  // written, but nobody asked to hear about it
  EXPECT_EQ(store.boolValue("quiet"), true);
  EXPECT_EQ(updates.size(), 1u);

  // Unsubscribing stops delivery; the key stays observed for later subscribers.
  subscription.cancel();
  observed.set(false);
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_TRUE(context.isObserved("observed"));
}

TEST_F(SettingsFixture, UpdatesCarryEachClassesValues) {
  IntDefault integer(context, "integer", 57);
  FloatDefault real(context, "real");
  StringDefault text(context, "text");
  DateDefault date(context, "date");
  IntEnumDefault<StatusIcon> icon(context, "icon", StatusIcon::productIcon);
  OptionalBoolDefault tristate(context, "tristate");
  OptionSetDefault<SeekOptions> options(context, "options", SeekOptions::recognition);
  // All seven recorders append to the same list, so the indexes checked below follow the order of
  // the set() calls and not the order of these subscriptions.
  auto s1 = record(integer), s2 = record(real), s3 = record(text), s4 = record(date),
       s5 = record(icon), s6 = record(tristate), s7 = record(options);

  integer.set(36);
  real.set(0.5f);
  text.set("a");
  // The second change to text makes eight updates from seven settings, and moves everything after
  // it one index up: date is at 4, icon at 5.
  text.set(std::nullopt);
  date.set(Date{10.0});
  icon.set(StatusIcon::hyperIcon);
  tristate.set(false);
  options.set(SeekOptions::recognition | SeekOptions::accessibility);

  ASSERT_EQ(updates.size(), 8u);
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[0].value), 36);
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[0].oldValue), 57);
  EXPECT_EQ(std::any_cast<float>(updates[1].value), 0.5f);
  EXPECT_EQ(std::any_cast<std::string>(updates[2].value), "a");
  // An empty any stands for "no value", here the string before it was first set; a cleared string
  // gives the same for the new value.
  EXPECT_FALSE(updates[2].oldValue.has_value());
  EXPECT_FALSE(updates[3].value.has_value());
  EXPECT_EQ(std::any_cast<std::string>(updates[3].oldValue), "a");
  EXPECT_EQ(std::any_cast<Date>(updates[4].value), Date{10.0});
  EXPECT_FALSE(updates[4].oldValue.has_value());
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[5].value), 2);  // raw values for enumerations
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[5].oldValue), 1);
  // The tristate goes from 0 (undefined) to 2 for false, so its raw value must not be read as a
  // boolean: 2 means off.
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[6].value), 2);
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[6].oldValue), 0);
  // Recognition is 1 and accessibility is 2, so the union is 1 | 2 = 3.
  EXPECT_EQ(std::any_cast<std::int64_t>(updates[7].value), 3);

  // The domain holds raw integers, and nil removed the string.
  EXPECT_EQ(store.value("icon"), SettingValue(std::int64_t{2}));
  EXPECT_EQ(store.value("tristate"), SettingValue(std::int64_t{2}));
  EXPECT_FALSE(store.value("text").has_value());
}

TEST_F(SettingsFixture, FloatsCompareByOrderSoNaNAndNegativeZeroChangeNothing) {
  FloatDefault real(context, "real");
  auto s = record(real);
  // -0.0f equals 0.0f, and NaN is neither less nor greater than any number, so a comparison by
  // order sees no change in either case. A test with != would let NaN through, because NaN differs
  // even from itself.
  real.set(-0.0f);
  real.set(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(real.value(), 0.0f);
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(SettingsFixture, OptionalBoolMapsOptionalBoolsAndReaderTests) {
  OptionalBoolDefault tristate(context, "tristate");
  // With nothing stored the setting is undefined, which counts as neither on nor off; both tests
  // are needed because one is not the negation of the other.
  EXPECT_FALSE(tristate.isOn());
  EXPECT_TRUE(tristate.isNotOff());
  tristate.set(std::optional<bool>(true));
  EXPECT_EQ(tristate.value(), OptionalBool::userEnabled);
  EXPECT_TRUE(tristate.isOn());
  tristate.set(std::optional<bool>(false));
  EXPECT_FALSE(tristate.isNotOff());
  // An empty optional is stored as an explicit 0; the key is not removed, unlike a string set to
  // nullopt.
  tristate.set(std::optional<bool>());
  EXPECT_EQ(tristate.value(), OptionalBool::undefined);
  EXPECT_EQ(store.value("tristate"), SettingValue(std::int64_t{0}));
}

TEST_F(SettingsFixture, ImportUpdatesCacheAndDomainWithoutAnnouncing) {
  IntDefault integer(context, "integer", 57);
  StringDefault text(context, "text");
  BoolDefault flag(context, "flag");
  auto s1 = record(integer), s2 = record(text), s3 = record(flag);

  // Each import carries a single filled field, and a setting takes only the field that matches its
  // own class.
  integer.importCodable(CodableDefault::with<&CodableDefault::intValue>(std::int64_t{12}));
  text.importCodable(CodableDefault::with<&CodableDefault::stringValue>(std::string("x")));
  // A field of another class, or an absent one, changes nothing.
  flag.importCodable(CodableDefault::with<&CodableDefault::stringValue>(std::string("true")));
  flag.importCodable(CodableDefault{});

  EXPECT_EQ(integer.value(), 12);
  EXPECT_EQ(store.integerValue("integer"), 12);
  EXPECT_EQ(text.value(), "x");
  EXPECT_EQ(store.stringValue("text"), "x");
  EXPECT_FALSE(flag.value());
  // An ignored import must not write the current value either, or the key would turn from absent
  // into an explicit false.
  EXPECT_FALSE(store.value("flag").has_value());
  EXPECT_TRUE(updates.empty());
  // Exporting gives back the same form that was imported, so a value survives the round trip.
  EXPECT_EQ(integer.codableValue(),
            CodableDefault::with<&CodableDefault::intValue>(std::int64_t{12}));
}

TEST_F(SettingsFixture, EnumerationAndOptionSetImportsFallBackToDefaults) {
  IntEnumDefault<PasteRemap> paste(context, "paste", PasteRemap::right);
  OptionSetDefault<SeekOptions> options(context, "options", SeekOptions::recognition);
  paste.importCodable(CodableDefault::with<&CodableDefault::intValue>(std::int64_t{3}));
  EXPECT_EQ(paste.value(), PasteRemap::both);
  // No enumerator has raw value 9, so the setting goes back to its default, right, even though it
  // held both just before.
  paste.importCodable(CodableDefault::with<&CodableDefault::intValue>(std::int64_t{9}));
  EXPECT_EQ(paste.value(), PasteRemap::right);
  EXPECT_EQ(store.integerValue("paste"), 1);  // the resolved raw value, not 9

  options.importCodable(CodableDefault::with<&CodableDefault::intValue>(std::int64_t{2}));
  EXPECT_EQ(options.value(), SeekOptions::accessibility);
  // An empty option set counts as no choice: 0 resolves to the default, recognition, and it is
  // that value's raw 1 which is stored.
  options.importCodable(CodableDefault::with<&CodableDefault::intValue>(std::int64_t{0}));
  EXPECT_EQ(options.value(), SeekOptions::recognition);
  EXPECT_EQ(store.integerValue("options"), 1);
}

TEST_F(SettingsFixture, JSONDefaultKeepsTextAndTypedValueInStep) {
  // Stored before the setting is constructed, so that it starts out from existing text.
  store.setString("color", "{\"red\":1,\"green\":0.5,\"blue\":0}");
  JSONDefault<CodableColor> color(context, "color");
  ASSERT_TRUE(color.typedValue().has_value());
  EXPECT_EQ(color.typedValue()->green, 0.5);
  EXPECT_EQ(color.typedValue()->resolvedAlpha(), 1.0);  // no alpha: opaque
  auto s = record(color);

  // Setting the typed value writes its JSON text back and announces the string.
  color.setTypedValue(CodableColor{0, 0, 1, 0.25});
  ASSERT_EQ(updates.size(), 1u);
  const auto written = store.stringValue("color");
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(std::any_cast<std::string>(updates[0].value), *written);
  // Compared as parsed JSON, so the order of the keys and the spacing in the written text do not
  // matter.
  EXPECT_EQ(nlohmann::json::parse(*written),
            nlohmann::json({{"red", 0.0}, {"green", 0.0}, {"blue", 1.0}, {"alpha", 0.25}}));
  // The same value again encodes to the same text: nothing is written.
  const int writes = store.writeCount();
  color.setTypedValue(CodableColor{0, 0, 1, 0.25});
  EXPECT_EQ(store.writeCount(), writes);

  // An import takes the text and decodes it without writing anything else back.
  color.importCodable(CodableDefault::with<&CodableDefault::stringValue>(
      std::string("{\"red\":0.2,\"green\":0.2,\"blue\":0.2,\"alpha\":null}")));
  // An explicit null alpha decodes to an absent one, the same as leaving the key out.
  EXPECT_EQ(color.typedValue(), (CodableColor{0.2, 0.2, 0.2, std::nullopt}));
  EXPECT_EQ(store.stringValue("color"), "{\"red\":0.2,\"green\":0.2,\"blue\":0.2,\"alpha\":null}");
  EXPECT_EQ(store.writeCount(), writes + 1);
  EXPECT_EQ(updates.size(), 1u);
  // Imported text that is not a colour is refused: the colour the user has stays.
  for (const char* text : {"not json", "{\"red\":1}"}) {
    // The first text does not parse; the second parses but lacks green and blue.
    color.importCodable(CodableDefault::with<&CodableDefault::stringValue>(std::string(text)));
  }
  EXPECT_EQ(color.typedValue(), (CodableColor{0.2, 0.2, 0.2, std::nullopt}));
  EXPECT_EQ(store.writeCount(), writes + 1);

  // Text that is not a colour leaves no typed value, so the overlay falls back to its alpha.
  color.set(std::string("not json"));
  // Unlike an import, set() does not hold on to the previous colour when the new text cannot be
  // decoded.
  EXPECT_FALSE(color.typedValue().has_value());
  color.set(std::string("{\"red\":1}"));
  EXPECT_FALSE(color.typedValue().has_value());
  // Clearing the typed value removes the key itself instead of storing a JSON null.
  color.setTypedValue(std::nullopt);
  EXPECT_FALSE(store.value("color").has_value());
}

TEST_F(SettingsFixture, JSONDefaultOfStringSet) {
  store.setString("apps", "[\"b\",\"a\"]");
  JSONDefault<AppIdentifierSet> apps(context, "apps");
  // The stored order b, a makes no difference, since the decoded value is a set.
  EXPECT_EQ(apps.typedValue(), (AppIdentifierSet{"a", "b"}));
  apps.setTypedValue(AppIdentifierSet{"c"});
  EXPECT_EQ(store.stringValue("apps"), "[\"c\"]");
}

TEST_F(SettingsFixture, SyncHookRunsForSynchronisedKeysOnly) {
  Defaults defaults(center, store);
  std::vector<std::string> uploads;
  defaults.setSyncHook([&](const std::string& key) { uploads.push_back(key); });
  // mehKeycode is left out on purpose: its change below must not show up among the uploads.
  defaults.setSynchronisedKeys({"physicalKeycode", "iCloudSync"});
  defaults.physicalKeycode().set(36);
  defaults.mehKeycode().set(36);
  defaults.physicalKeycode().importCodable(
      CodableDefault::with<&CodableDefault::intValue>(std::int64_t{40}));  // imports never upload
  // One entry covers three changes: the set() of a listed key counts, while the unlisted key and
  // the import do not.
  EXPECT_EQ(uploads, std::vector<std::string>{"physicalKeycode"});
  const auto synced = defaults.synchronisedDefaults();
  ASSERT_EQ(synced.size(), 2u);
  // iCloudSync comes second although it sorts before physicalKeycode, so the result is not in
  // alphabetical order.
  EXPECT_EQ(synced[1].get().key(), "iCloudSync");
}

}  // namespace
}  // namespace quintrel
