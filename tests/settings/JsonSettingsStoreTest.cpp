/*
 * Runs the JSON settings store against real files in a temporary folder, checking what it reads
 * back, what it leaves on disk and what it logs. Tests either write through one store and read
 * through a second on the same path, or plant a document first and then open it. The fixture
 * collects the store's log lines, so a test can tell silent success from a reported problem. Two
 * tests put a Defaults registry on top to see which values callers end up with.
 */
#include "settings/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "settings/Defaults.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

using testing::readFile;

// Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end of the
// statement, so a store opened next sees the full text.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class JsonSettingsStoreTest : public ::testing::Test {
 protected:
  // Builds a separate store on the same path at every call, so a value read through a second
  // open() must have come from disk and not from the first store's memory.
  JsonSettingsStore open() {
    return JsonSettingsStore([this](const std::string& line) { lines.push_back(line); }, path);
  }

  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
      if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  testing::TemporaryFolder folder{"settings-test"};
  // Members initialise in declaration order: folder must exist before dir is taken from it, and
  // dir before path.
  const fs::path dir = folder.path();
  const fs::path path = dir / "quintrel" / "settings.json";
  std::vector<std::string> lines;
};

TEST_F(JsonSettingsStoreTest, EveryTypeSurvivesAReload) {
  // The values are picked to expose lossy conversion: 9007199254740993 is 2^53 + 1, which a double
  // would round to 9007199254740992, and 1.0 would turn into an integer if its type were not
  // recorded.
  const std::map<std::string, SettingValue> values = {
      {"b", true},
      {"i", std::int64_t{-9007199254740993}},
      {"f", 0.3f},
      {"d", 1.0},
      {"d2", 0.1},
      {"s", std::string("caf\xC3\xA9 \"quoted\"\n")},
      {"t", Date{786000000.25}},
  };
  {
    auto store = open();  // the directory does not exist yet
    for (const auto& [key, value] : values) store.setValue(key, value);
    EXPECT_TRUE(store.persisted());
  }
  auto reloaded = open();
  const auto entries = reloaded.entries();
  EXPECT_EQ((std::map<std::string, SettingValue>(entries.begin(), entries.end())), values);
  EXPECT_TRUE(lines.empty());
  // Floats are written as their shortest decimal, every value tagged with its type.
  const auto document = nlohmann::json::parse(readFile(path));
  // Widening 0.3f to double first would print 0.30000001192092896 instead.
  EXPECT_EQ(document["f"].dump(), "{\"float\":0.3}");
  EXPECT_EQ(document["d"].dump(), "{\"double\":1.0}");

  reloaded.remove("s");
  EXPECT_FALSE(open().value("s").has_value());
}

TEST_F(JsonSettingsStoreTest, UnusableDocumentIsMovedAsideAndNeverOverwritten) {
  // Two kinds of unusable text: the first (no closing brace) and the empty one do not parse, while
  // the array and the string are valid JSON but not an object of settings.
  const std::string documents[] = {"{\"physicalKeycode\": {\"int\": 36}", "[1, 2]", "",
                                   "\"text\"\n"};
  for (const auto& bad : documents) {
    SCOPED_TRACE(bad);
    // Clears the file set aside in the previous round, otherwise the count of one below would fail
    // from the second document on.
    fs::remove_all(path.parent_path());
    fs::create_directories(path.parent_path());
    writeFile(path, bad);
    lines.clear();

    auto store = open();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(lines.size(), 1u);
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);

    store.setInteger("physicalKeycode", 40);
    EXPECT_EQ(readFile(aside[0]), bad);
    EXPECT_EQ(open().integerValue("physicalKeycode"), 40);
  }
}

TEST_F(JsonSettingsStoreTest, UnreadableEntriesAreIgnoredButKept) {
  fs::create_directories(path.parent_path());
  writeFile(path, R"({"good": {"int": 3}, "odd": {"colour": 1}, "bad": {"int": "x"}, "two": 5})");
  auto store = open();
  // One line each for "odd" (unknown type tag), "bad" (text under an int tag) and "two" (no tag at
  // all).
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(store.integerValue("good"), 3);
  EXPECT_FALSE(store.value("odd").has_value());

  store.setBool("new", true);
  store.setInteger("bad", 4);  // a real value replaces the unreadable one
  const auto document = nlohmann::json::parse(readFile(path));
  // Both writes above rewrote the document, so finding "odd" and "two" here shows that a save
  // carries over entries the store could not read.
  EXPECT_EQ(document["odd"], nlohmann::json::parse(R"({"colour": 1})"));
  EXPECT_EQ(document["two"], 5);
  EXPECT_EQ(document["bad"], nlohmann::json::parse(R"({"int": 4})"));
}

TEST_F(JsonSettingsStoreTest, UnwritableDirectoryKeepsValuesInMemory) {
  // A file where the directory should be: no write can succeed, even for root.
  writeFile(dir / "quintrel", "not a directory");
  auto store = open();
  NotificationCenter center;
  Defaults defaults(center, store);
  defaults.physicalKeycode().set(36);
  defaults.launchOnLogin().set(true);

  EXPECT_EQ(defaults.physicalKeycode().value(), 36);
  EXPECT_EQ(store.integerValue("physicalKeycode"), 36);
  EXPECT_TRUE(store.boolValue("launchOnLogin"));
  EXPECT_FALSE(store.persisted());
  ASSERT_EQ(lines.size(), 1u);  // reported once, not for every change
  EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
  EXPECT_EQ(readFile(dir / "quintrel"), "not a directory");
}

TEST_F(JsonSettingsStoreTest, RefusesValuesJsonCannotHold) {
  auto store = open();
  // JSON has no notation for infinity, and the bytes FF FE below are not valid UTF-8.
  store.setDouble("d", std::numeric_limits<double>::infinity());
  store.setString("s", std::string("\xFF\xFE"));
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(JsonSettingsStoreTest, RegistryReadsWhatTheFileHolds) {
  fs::create_directories(path.parent_path());
  // The stored 0 reads as keycode 57, and the missing alpha in the colour reads as 1.0.
  writeFile(path, R"({"physicalKeycode": {"int": 0}, "quickPressTimeout": {"double": 0.5},
                      "seekOptions": {"int": 2},
                      "footprintColor": {"string": "{\"red\":1,\"green\":0,\"blue\":0}"}})");
  auto store = open();
  NotificationCenter center;
  Defaults defaults(center, store);
  EXPECT_EQ(defaults.physicalKeycode().value(), 57);
  EXPECT_EQ(defaults.quickPressTimeout().value(), 1.0f);  // a double is not a float
  EXPECT_EQ(defaults.seekOptions().value(), SeekOptions::accessibility);
  ASSERT_TRUE(defaults.footprintColor().typedValue().has_value());
  EXPECT_EQ(defaults.footprintColor().typedValue()->resolvedAlpha(), 1.0);
}

}  // namespace
}  // namespace quintrel
