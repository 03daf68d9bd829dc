#include "quintrel-defaults/DefaultsTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

using testing::readFile;

class DefaultsToolTest : public ::testing::Test {
 protected:
  // Runs the tool on the test's store; out and err hold what it printed.
  int tool(std::vector<std::string> arguments) {
    out.str("");
    err.str("");
    arguments.insert(arguments.begin(), {"--store", store.string()});
    return DefaultsTool(out, err).run(arguments);
  }

  // The line of `keys` output for one key, split into its columns.
  std::vector<std::string> keysRow(const std::string& key) {
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream cells(line);
      std::vector<std::string> row;
      for (std::string cell; cells >> cell;) row.push_back(cell);
      if (!row.empty() && row[0] == key) return row;
    }
    return {};
  }

  testing::TemporaryFolder folder{"defaults-tool"};
  const fs::path dir = folder.path();
  const fs::path store = dir / "settings.json";
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(DefaultsToolTest, KeysListsEveryKeyWithClassDefaultAndEffectiveValue) {
  ASSERT_EQ(tool({"keys"}), 0);
  const std::string listing = out.str();
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1 + 95 + 1);
  EXPECT_EQ(keysRow("physicalKeycode"),
            (std::vector<std::string>{"physicalKeycode", "IntDefault", "zero", "reads", "as",
                                      "57", "57"}));
  EXPECT_EQ(keysRow("capsLockKeycode").back(), "224");
  EXPECT_EQ(keysRow("seekOptions").back(), "recognition");
  EXPECT_EQ(keysRow("doubleShiftTime").back(), "0.4");
  EXPECT_EQ(keysRow("applyToClick").back(), "undefined");
  EXPECT_EQ(keysRow("automaticUpdateChecks").back(), "false");
  EXPECT_EQ(keysRow("suppressInitializationIssue").back(), "false");
  // Registry keys in table order, then the extra key.
  EXPECT_LT(listing.find("\nlastVersion "), listing.find("\nusePrivateFramework "));
  EXPECT_LT(listing.find("\nlastCloudSync "), listing.find("\nautomaticUpdateChecks "));
  EXPECT_EQ(listing.substr(listing.rfind('\n', listing.size() - 2) + 1).find(
                "suppressInitializationIssue "),
            0u);
  EXPECT_FALSE(fs::exists(store));  // looking writes nothing
}

TEST_F(DefaultsToolTest, WritesAreParsedByTheKeysClassAndReadBack) {
  struct Case {
    std::string key, value, readsAs;
  };
  const Case cases[] = {
      {"physicalKeycode", "0", "57"},
      {"physicalKeycode", "36", "36"},
      {"statusIcon", "hyperIcon", "hyperIcon"},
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
  ASSERT_EQ(tool({"read"}), 0);
  EXPECT_EQ(out.str().find("physicalKeycode"), std::string::npos);
  EXPECT_NE(out.str().find("lastCloudSync"), std::string::npos);
  EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(DefaultsToolTest, RefusedCommandsExitTwoAndLeaveTheFileByteIdentical) {
  ASSERT_EQ(tool({"write", "physicalKeycode", "36"}), 0);
  const std::string before = readFile(store);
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
      {"write", "statusIcon", "7"},
      {"write", "pasteRemap", "99"},
      {"write", "seekOptions", "-1"},
      {"write", "seekOptions", "8"},
      {"write", "lastCloudSync", "1e300"},
      {"write", "lastCloudSync", "10000-01-01"},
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
  };
  for (const auto& arguments : refused) {
    std::string shown;
    for (const auto& a : arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(tool(arguments), DefaultsTool::kUsageError);
    const std::string message = err.str();
    EXPECT_TRUE(message.starts_with("quintrel-defaults: ")) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(readFile(store), before);
  }
  // The message names what was wrong.
  tool({"write", "statusIcon", "bigIcon"});
  EXPECT_NE(err.str().find("productIcon, hyperIcon"), std::string::npos) << err.str();
  tool({"write", "noSuchKey", "1"});
  EXPECT_NE(err.str().find("noSuchKey"), std::string::npos) << err.str();
  tool({"write", "pasteRemap", "99"});
  EXPECT_NE(err.str().find("99 names no case"), std::string::npos) << err.str();
}

TEST_F(DefaultsToolTest, CorruptStoreIsReportedKeptAsideAndReadFails) {
  std::ofstream(store) << "{ not json";
  ASSERT_EQ(tool({"read", "physicalKeycode"}), DefaultsTool::kWriteFailed);
  EXPECT_EQ(out.str(), "57\n");
  EXPECT_NE(err.str().find("is corrupt"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("kept as " + store.string() + ".corrupt-"), std::string::npos) << err.str();
  ASSERT_EQ(tool({"write", "physicalKeycode", "40"}), 0);
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
      ++aside;
      EXPECT_EQ(readFile(entry.path()), "{ not json");
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(DefaultsToolTest, UnwritableStoreIsAFailureNotASuccess) {
  // A read-only document is refused and stays as it was.
  ASSERT_EQ(tool({"write", "physicalKeycode", "36"}), 0);
  const std::string before = readFile(store);
  fs::permissions(store, fs::perms(0444));
  EXPECT_EQ(tool({"write", "launchOnLogin", "true"}), DefaultsTool::kWriteFailed);
  EXPECT_NE(err.str().find("read-only"), std::string::npos) << err.str();
  EXPECT_EQ(readFile(store), before);
  EXPECT_EQ(fs::status(store).permissions(), fs::perms(0444));

  // A folder named by the user must exist; nothing is made for it.
  out.str("");
  err.str("");
  DefaultsTool missing(out, err, (dir / "missing" / "deeper" / "settings.json").string());
  EXPECT_EQ(missing.run({"write", "launchOnLogin", "true"}), DefaultsTool::kUsageError);
  EXPECT_NE(err.str().find("does not exist"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(DefaultsToolTest, BuiltBinaryReportsStatusAndHonoursTheEnvironment) {
  const std::string binary = QUINTREL_DEFAULTS_BINARY;
  const auto run = [&](const std::string& arguments) {
    const std::string command = "QUINTREL_SETTINGS='" + store.string() + "' '" + binary + "' " +
                                arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run("write physicalKeycode 0"), 0);
  EXPECT_TRUE(fs::exists(store));
  EXPECT_EQ(run("write physicalKeycode zero"), 2);
  EXPECT_EQ(run("read"), 0);

  // A full output is a failure, not a success.
  const auto status = [](const std::string& command) {
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  };
  EXPECT_EQ(status("'" + binary + "' --store '" + store.string() + "' keys >/dev/full 2>/dev/null"), 1);
  // A bare file name is the current folder's file.
  EXPECT_EQ(status("cd '" + dir.string() + "' && '" + binary + "' --store s.json write physicalKeycode 36 >/dev/null 2>&1"), 0);
  EXPECT_NE(readFile(dir / "s.json").find("36"), std::string::npos);
}

}  // namespace
}  // namespace quintrel
