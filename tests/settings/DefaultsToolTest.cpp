/*
 * Checks the command-line tool for settings, mostly in process and once as the built program. The
 * fixture gives each test a temporary folder, and tool() runs one command on the store file in it.
 * Every run constructs a new DefaultsTool, so only the file carries settings from one command to
 * the next. The tests compare exit status, printed text and often the raw file, and a refused
 * command must leave the file byte for byte as it was.
 */
#include "quintrel-defaults/DefaultsTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "settings/Defaults.h"

#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

using testing::readFile;

// Tests run commands through tool() and then inspect out and err, which hold the output of the
// latest run only.
class DefaultsToolTest : public ::testing::Test {
 protected:
  // Runs the tool on the test's store; out and err hold what it printed.
  int tool(std::vector<std::string> arguments) {
    // Drops the output of the previous run. A test that needs it later has to copy it first.
    out.str("");
    err.str("");
    // The store option goes before the command, so the arguments a test passes can start with the
    // command's name.
    arguments.insert(arguments.begin(), {"--store", store.string()});
    return DefaultsTool(out, err).run(arguments);
  }

  // The line of `keys` output for one key, as column title -> cell. Columns start where
  // their titles in the first line do.
  std::map<std::string, std::string> keysRow(const std::string& key) {
    // Reads the output still held in out, so tool({"keys"}) must be the latest run. An unknown key
    // gives an empty map.
    std::istringstream lines(out.str());
    std::string header;
    std::getline(lines, header);
    std::vector<std::pair<std::string, std::size_t>> columns;
    std::istringstream titles(header);
    for (std::string title; titles >> title;) {
      // Searching from just past the previous title keeps VALUE from being found inside an earlier
      // VALUES.
      const std::size_t after = columns.empty() ? 0 : columns.back().second + 1;
      columns.emplace_back(title, header.find(title, after));
    }
    for (std::string line; std::getline(lines, line);) {
      // The added space keeps a key from matching a longer one that begins with it.
      if (!line.starts_with(key + " ")) continue;
      std::map<std::string, std::string> row;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::size_t start = columns[i].second;
        // A cell ends where the next column starts; the last one runs to the end of the line.
        const std::size_t end = i + 1 < columns.size() ? columns[i + 1].second : line.size();
        std::string cell = start < line.size() ? line.substr(start, end - start) : "";
        // For a cell of nothing but spaces the search returns npos, and npos + 1 is 0, so the
        // whole cell is erased.
        cell.erase(cell.find_last_not_of(' ') + 1);
        row[columns[i].first] = cell;
      }
      return row;
    }
    return {};
  }

  // A configuration document with these entries of "defaults" (JSON members).
  static std::string document(const std::string& defaults,
                              const std::string& bundleId = "com.vantorel.Quintrel") {
    // The pieces are joined as they are, without escaping, so callers must pass well-formed JSON
    // members.
    return R"({"bundleId": ")" + bundleId + R"(", "version": "7", "timestamp": 5, "defaults": {)" +
           defaults + "}}";
  }

  testing::TemporaryFolder folder{"defaults-tool"};
  // Members are initialised in the order of declaration, so folder must stay above dir, and dir
  // above store.
  const fs::path dir = folder.path();
  // The file does not exist until a command writes it.
  const fs::path store = dir / "settings.json";
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(DefaultsToolTest, KeysListsEveryKeyWithTypeValuesDefaultEffectiveValueAndDescription) {
  ASSERT_EQ(tool({"keys"}), 0);
  const std::string listing = out.str();
  // One header line, the 95 registry keys and the one extra key make 97 lines.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1 + 95 + 1);
  using Row = std::map<std::string, std::string>;
  const Row physical = keysRow("physicalKeycode");
  // The description is compared with itself, so its wording may change. The other columns, and the
  // set of columns, are fixed.
  EXPECT_EQ(physical, (Row{{"KEY", "physicalKeycode"},
                           {"TYPE", "integer"},
                           {"VALUES", "-"},
                           {"DEFAULT", "zero reads as 57"},
                           {"VALUE", "57"},
                           {"DESCRIPTION", physical.at("DESCRIPTION")}}));
  EXPECT_EQ(keysRow("statusIcon")["VALUES"], "productIcon|hyperIcon");
  EXPECT_EQ(keysRow("statusIcon")["TYPE"], "enumeration");
  EXPECT_EQ(keysRow("shiftToBraceSelection")["VALUES"], "parentheses|square|curly|angle");
  EXPECT_EQ(keysRow("keyRemap")["VALUES"], "on|off|undefined");
  EXPECT_EQ(keysRow("keyRemap")["TYPE"], "switch");
  EXPECT_EQ(keysRow("capsLockKeycode")["VALUE"], "224");
  EXPECT_EQ(keysRow("seekOptions")["VALUE"], "recognition");
  EXPECT_EQ(keysRow("doubleShiftTime")["VALUE"], "0.4");
  EXPECT_EQ(keysRow("applyToClick")["VALUE"], "undefined");
  EXPECT_EQ(keysRow("automaticUpdateChecks")["VALUE"], "false");
  EXPECT_EQ(keysRow("suppressInitializationIssue")["VALUE"], "false");
  // Every setting says what it does.
  for (const auto descriptions : {Defaults::descriptions(), Defaults::extraDescriptions()}) {
    for (const auto& d : descriptions) {
      // Goes through the descriptions and not through the printed lines, so a key missing from the
      // listing also fails here.
      EXPECT_FALSE(keysRow(std::string(d.key))["DESCRIPTION"].empty()) << d.key;
    }
  }
  // Registry keys in table order, then the extra key.
  EXPECT_LT(listing.find("\nlastVersion "), listing.find("\nusePrivateFramework "));
  EXPECT_LT(listing.find("\nlastCloudSync "), listing.find("\nautomaticUpdateChecks "));
  // Finds the start of the last line. The search begins at size - 2 to step over the newline that
  // ends the listing.
  EXPECT_EQ(listing.substr(listing.rfind('\n', listing.size() - 2) + 1).find(
                "suppressInitializationIssue "),
            0u);
  EXPECT_FALSE(fs::exists(store));  // looking writes nothing
}

// Each value is written by one run and read by another, so it has to survive the file. What is
// read is the effective value: physicalKeycode accepts 0 and reads as 57, and statusIcon accepts
// the number 7 and reads as productIcon.
TEST_F(DefaultsToolTest, WritesAreParsedByTheKeysClassAndReadBack) {
  struct Case {
    std::string key, value, readsAs;
  };
  // Switches and option sets take names or numbers, and option sets print in a fixed order
  // whatever order was typed. Dates take a day, a time with an offset or seconds since 2001:
  // 12:00:00.5+02:00 reads as 10:00:00.500Z, and 60 as one minute past the start of 2001. Colours
  // and lists are kept as text, so they print quoted and with their inner quotes escaped.
  const Case cases[] = {
      {"physicalKeycode", "0", "57"},
      {"physicalKeycode", "36", "36"},
      {"statusIcon", "hyperIcon", "hyperIcon"},
      {"statusIcon", "7", "productIcon"},
      {"pasteRemap", "3", "both"},
      {"keyRemap", "on", "userEnabled"},
      {"keyRemap", "2", "userDisabled"},
      {"keyRemap", "undefined", "undefined"},
      {"launchOnLogin", "true", "true"},
      {"quickPressTimeout", "0.3", "0.3"},
      {"doubleShiftTime", "-1.5e-1", "-0.15"},
      {"seekOptions", "accessibility|recognition", "recognition|accessibility"},
      {"seekOptions", "2", "accessibility"},
      {"lastVersion", "1.2 beta", "\"1.2 beta\""},
      {"lastCloudSync", "2001-01-02", "2001-01-02T00:00:00Z"},
      {"lastCloudSync", "2024-05-01T12:00:00.5+02:00", "2024-05-01T10:00:00.500Z"},
      {"lastCloudSync", "60", "2001-01-01T00:01:00Z"},
      {"footprintColor", R"({"red":1,"green":0,"blue":0})",
       R"("{\"red\":1,\"green\":0,\"blue\":0}")"},
      {"typeToSeekEnabledAppIDs", R"(["com.example.a"])", R"("[\"com.example.a\"]")"},
      {"suppressInitializationIssue", "true", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.value);
    ASSERT_EQ(tool({"write", c.key, c.value}), 0) << err.str();
    ASSERT_EQ(tool({"read", c.key}), 0);
    EXPECT_EQ(out.str(), c.readsAs + "\n");
  }
  ASSERT_EQ(tool({"delete", "physicalKeycode"}), 0);
  // Without a key, read lists what is stored. The deleted key is therefore gone from the output
  // instead of showing its default.
  ASSERT_EQ(tool({"read"}), 0);
  EXPECT_EQ(out.str().find("physicalKeycode"), std::string::npos);
  EXPECT_NE(out.str().find("lastCloudSync"), std::string::npos);
  EXPECT_TRUE(err.str().empty()) << err.str();
}

// Each command must be refused before it touches the store. The list covers wrong commands and
// argument counts, unknown keys and values that do not parse for the key's type.
TEST_F(DefaultsToolTest, RefusedCommandsExitTwoAndLeaveTheFileByteIdentical) {
  // Gives the store some content, so there is a file to compare after each refusal.
  ASSERT_EQ(tool({"write", "physicalKeycode", "36"}), 0);
  const std::string before = readFile(store);
  // Some values look right but are not: 99999999999999999999 does not fit in 64 bits, 2024 has no
  // 30 February, and the byte C3 needs a continuation byte where a parenthesis follows. Unlike
  // statusIcon, a switch refuses a number outside its cases, here 3.
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"frobnicate"},
      {"--verbose", "keys"},
      {"write", "noSuchKey", "1"},
      {"write", "physicalKeycode"},
      {"write", "physicalKeycode", "1", "2"},
      {"write", "physicalKeycode", "12x"},
      {"write", "physicalKeycode", "99999999999999999999"},
      {"write", "launchOnLogin", "yes"},
      {"write", "keyRemap", "3"},
      {"write", "quickPressTimeout", "nan"},
      {"write", "doubleShiftTime", "inf"},
      {"write", "statusIcon", "bigIcon"},
      {"write", "seekOptions", "recognition|speech"},
      {"write", "lastCloudSync", "2024-02-30"},
      {"write", "lastCloudSync", "yesterday"},
      {"write", "footprintColor", "{\"red\":1"},
      {"write", "footprintColor", "{\"red\":\"high\",\"green\":0,\"blue\":0}"},
      {"write", "typeToSeekDisabledAppIDs", "{\"a\":1}"},
      {"write", "lastVersion", "\xC3("},
      {"read", "noSuchKey"},
      {"read", "a", "b"},
      {"delete"},
      {"delete", "noSuchKey"},
      {"keys", "extra"},
      {"reset"},
      {"reset", "noSuchKey"},
      {"reset", "physicalKeycode", "--all"},
      {"export"},
      {"import"},
      {"import", (dir / "missing.json").string()},
  };
  for (const auto& arguments : refused) {
    std::string shown;
    for (const auto& a : arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(tool(arguments), DefaultsTool::kUsageError);
    const std::string message = err.str();
    EXPECT_TRUE(message.starts_with("quintrel-defaults: ")) << message;
    // Exactly one newline means a one-line message.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(readFile(store), before);
  }
  // The message names what was wrong.
  tool({"write", "statusIcon", "bigIcon"});
  // For a bad enumeration name the message lists the names that are allowed.
  EXPECT_NE(err.str().find("productIcon, hyperIcon"), std::string::npos) << err.str();
  tool({"write", "noSuchKey", "1"});
  EXPECT_NE(err.str().find("noSuchKey"), std::string::npos) << err.str();
}

TEST_F(DefaultsToolTest, ResetPutsSettingsBackToTheirDefaultsAndLeavesOtherKeysAlone) {
  ASSERT_EQ(tool({"write", "physicalKeycode", "36"}), 0);
  ASSERT_EQ(tool({"write", "statusIcon", "hyperIcon"}), 0);
  ASSERT_EQ(tool({"reset", "physicalKeycode"}), 0);
  ASSERT_EQ(tool({"read", "physicalKeycode"}), 0);
  EXPECT_EQ(out.str(), "57\n");
  // Resetting one key must leave the other stored setting as it was.
  ASSERT_EQ(tool({"read", "statusIcon"}), 0);
  EXPECT_EQ(out.str(), "hyperIcon\n");

  // A key the program does not know (another version's, say) is not ours to remove.
  std::string text = readFile(store);
  // Goes in right after the opening brace and ends in a comma, so the text stays valid JSON only
  // while another member follows. The statusIcon value still stored provides one.
  text.insert(text.find('{') + 1, R"("laterVersionKey": {"int": 3}, )");
  std::ofstream(store) << text;
  ASSERT_EQ(tool({"reset", "--all"}), 0) << err.str();
  // Listing the stored keys tells a removed setting from one that was stored again with its
  // default value.
  ASSERT_EQ(tool({"read"}), 0);
  EXPECT_EQ(out.str().find("statusIcon"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("laterVersionKey"), std::string::npos) << out.str();
}

// The reset between export and import matters: without it the values would still be in the store
// and the import would prove nothing.
TEST_F(DefaultsToolTest, ExportThenImportBringsBackEverySetting) {
  struct Written {
    std::string key, text, readsAs;
  };
  // One value for each of several types, with the text to write and the text to expect from read.
  const Written written[] = {
      {"physicalKeycode", "36", "36"},
      {"statusIcon", "hyperIcon", "hyperIcon"},
      {"keyRemap", "off", "userDisabled"},
      {"quickPressTimeout", "0.3", "0.3"},
      {"doubleShiftTime", "0.25", "0.25"},
      {"seekOptions", "recognition|accessibility", "recognition|accessibility"},
      {"lastVersion", "4.1", "\"4.1\""},
      {"lastCloudSync", "2024-05-01T10:00:00Z", "2024-05-01T10:00:00Z"},
      {"footprintColor", R"({"red":1,"green":0,"blue":0})", R"("{\"red\":1,\"green\":0,\"blue\":0}")"},
  };
  for (const auto& w : written) ASSERT_EQ(tool({"write", w.key, w.text}), 0) << w.key << err.str();
  const fs::path exported = dir / "exported.json";
  ASSERT_EQ(tool({"export", exported.string()}), 0) << err.str();
  ASSERT_EQ(tool({"reset", "--all"}), 0);
  ASSERT_EQ(tool({"read", "physicalKeycode"}), 0);
  // Confirms that the store no longer holds 36, so the 36 read later must come from the imported
  // file.
  ASSERT_EQ(out.str(), "57\n");

  ASSERT_EQ(tool({"import", exported.string()}), 0) << err.str();
  for (const auto& w : written) {
    ASSERT_EQ(tool({"read", w.key}), 0);
    EXPECT_EQ(out.str(), w.readsAs + "\n") << w.key;
  }
  // "-" writes the document to the standard output.
  ASSERT_EQ(tool({"export", "-"}), 0);
  // The identifier has to be in the document, because import refuses one that names another
  // program.
  EXPECT_NE(out.str().find(R"("bundleId": "com.vantorel.Quintrel")"), std::string::npos);
}

// The tool is stricter than the cloud import, which passes over unfit values and takes the rest.
// Here one flaw refuses everything, and the message names both the file and the flaw.
TEST_F(DefaultsToolTest, ImportRefusesAFlawedDocumentWholeAndNamesTheFlaw) {
  ASSERT_EQ(tool({"write", "physicalKeycode", "36"}), 0);
  const std::string before = readFile(store);
  struct Case {
    std::string text, named;
  };
  // Each flawed document also carries a good value first, which must not be taken either.
  const std::string good = R"("capsLockKeycode": {"int": 41}, )";
  // Import also refuses what write would accept, such as 7 for statusIcon. The only option bits
  // with names are 1 and 2, so 4 is refused for seekOptions. A value may carry just one typed
  // member, and physicalKeycode cannot be nil.
  const Case cases[] = {
      {"{ not json", "not a configuration document"},
      {document(good + R"("launchOnLogin": {"bool": true})", "com.example.Other"),
       "com.example.Other"},
      {document(good + R"("noSuchKey": {"int": 1})"), "noSuchKey"},
      {document(good + R"("launchOnLogin": {"int": 1})"), "launchOnLogin"},
      {document(good + R"("statusIcon": {"int": 7})"), "productIcon|hyperIcon"},
      {document(good + R"("keyRemap": {"int": 3})"), "keyRemap"},
      {document(good + R"("seekOptions": {"int": 4})"), "seekOptions"},
      {document(good + R"("footprintColor": {"string": "{\"red\": 1"})"), "footprintColor"},
      {document(good + R"("quickPressTimeout": {"float": 0.3, "int": 1})"), "more than one"},
      {document(good + R"("physicalKeycode": {})"), "physicalKeycode"},
  };
  const fs::path file = dir / "incoming.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the tool opens it.
    std::ofstream(file) << c.text;
    EXPECT_EQ(tool({"import", file.string()}), DefaultsTool::kUsageError);
    const std::string message = err.str();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    // The store still holds only the first write, so the good value at the front of the document
    // was not taken either.
    EXPECT_EQ(readFile(store), before);
  }
  // Nil values and values naming cases are fine.
  std::ofstream(file) << document(good + R"("lastVersion": {}, "statusIcon": {"int": 2})");
  ASSERT_EQ(tool({"import", file.string()}), 0) << err.str();
  ASSERT_EQ(tool({"read", "capsLockKeycode"}), 0);
  // The same value that was turned away with each flawed document is taken once the rest is in
  // order.
  EXPECT_EQ(out.str(), "41\n");
}

// Broken text in the store does not stop the tool. It reports defaults, moves the text to a file
// with a new name and goes on with an empty store.
TEST_F(DefaultsToolTest, CorruptStoreIsReportedAndKeptAside) {
  std::ofstream(store) << "{ not json";
  // The exit status is 0 even though the store could not be read; the problem shows up only on the
  // error stream.
  ASSERT_EQ(tool({"read", "physicalKeycode"}), 0);
  EXPECT_EQ(out.str(), "57\n");
  EXPECT_NE(err.str().find("settings.json.corrupt-"), std::string::npos) << err.str();
  ASSERT_EQ(tool({"write", "physicalKeycode", "40"}), 0);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
      ++aside;
      EXPECT_EQ(readFile(entry.path()), "{ not json");
    }
  }
  // Two commands have run since the text was broken, yet there is one copy: the second run no
  // longer found a corrupt file.
  EXPECT_EQ(aside, 1);
}

TEST_F(DefaultsToolTest, UnwritableStoreIsAFailureNotASuccess) {
  // A regular file stands where the store's folder should be, so the folder cannot be created.
  // This fails for every user, whereas a permission bit would not stop root.
  std::ofstream(dir / "blocked") << "a file, not a directory";
  out.str("");
  err.str("");
  // Passes the store path to the constructor and not through --store, so the fixture's tool() is
  // not used here.
  DefaultsTool blocked(out, err, (dir / "blocked" / "settings.json").string());
  // A change that stays in memory is lost when the tool exits, so it has to be reported as a
  // failure.
  EXPECT_EQ(blocked.run({"write", "launchOnLogin", "true"}), DefaultsTool::kWriteFailed);
  EXPECT_NE(err.str().find("kept in memory"), std::string::npos) << err.str();
}

// Runs the built program through the shell, which the other tests do not do. This covers the exit
// status and the store path taken from the environment.
TEST_F(DefaultsToolTest, BuiltBinaryReportsStatusAndHonoursTheEnvironment) {
  // The build has to define this macro as the path of the program.
  const std::string binary = QUINTREL_DEFAULTS_BINARY;
  const auto run = [&](const std::string& arguments) {
    // The shell sets the variable for this one command only. Single quotes keep paths with spaces
    // in one piece, and the output is discarded because only the status is checked.
    const std::string command = "QUINTREL_SETTINGS='" + store.string() + "' '" + binary + "' " +
                                arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system() returns a wait status, from which the exit code must be extracted. A program
    // ended by a signal gives -1, which matches no expected value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run("write physicalKeycode 0"), 0);
  // No --store was passed, so the file can only be here because the program used the variable.
  EXPECT_TRUE(fs::exists(store));
  EXPECT_EQ(run("write physicalKeycode zero"), 2);
  EXPECT_EQ(run("read"), 0);
}

}  // namespace
}  // namespace quintrel
