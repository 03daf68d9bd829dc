/*
 * Checks log files on a real file system, inside temporary folders. The first group adds file
 * destinations to the fixture's logger, drains the queue and compares the bytes on disk, covering
 * appending, rotation, write failures and the default location. The second group runs the
 * application and helper setup as whole launches and looks at what each leaves behind. The support
 * folder outlives a launch, which is how one launch can meet the file of the one before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LogTestSupport.h"
#include "logging/LoggingSetup.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;
using testing::LogFixture;
using testing::readFile;
using testing::TemporaryFolder;

class FileDestinationTest : public LogFixture {
 protected:
  // With the bare message as format, file contents can be compared exactly. Whatever the
  // destination prints itself, such as a failed write, goes into `lines`, so an empty `lines`
  // means that it reported no trouble.
  std::shared_ptr<FileDestination> addFile(const fs::path& path) {
    auto file = std::make_shared<FileDestination>(runtime, path);
    file->format = "$M";
    file->standardOutput = collect();
    log.addDestination(file);
    return file;
  }

  TemporaryFolder folder;
};

TEST_F(FileDestinationTest, AppendsLinesToWhatIsThereCreatingTheFileWhenMissing) {
  const fs::path existing = folder.path() / "existing.log";
  std::ofstream(existing) << "earlier\n";
  addFile(existing);
  addFile(folder.path() / "new.log");
  log.info("one");
  log.info("two");
  runtime.runUntilIdle();
  EXPECT_EQ(readFile(existing), "earlier\none\ntwo\n");
  EXPECT_EQ(readFile(folder.path() / "new.log"), "one\ntwo\n");
  EXPECT_TRUE(lines.empty());
}

TEST_F(FileDestinationTest, RotationShiftsCopiesUpAndDropsTheOldest) {
  const fs::path path = folder.path() / "r.log";
  auto file = addFile(path);
  // The amount counts the live file as well, so 3 leaves room for the copies .1 and .2. Once "a"
  // and "b" have been rotated, .1 holds "b" and .2 holds "a". Rotating "c" drops "a" and moves "b"
  // to .2 and "c" to .1. The line "d" takes only 2 bytes and stays in the live file.
  file->logFileAmount = 3;
  file->logFileMaxSize = 10;
  for (const char* line : {"a........", "b........", "c........", "d"}) {
    log.info(line);  // 9 characters and a line feed reach the limit
    runtime.runUntilIdle();
  }
  EXPECT_EQ(readFile(path), "d\n");
  EXPECT_EQ(readFile(path.string() + ".1"), "c........\n");
  EXPECT_EQ(readFile(path.string() + ".2"), "b........\n");
  EXPECT_FALSE(fs::exists(path.string() + ".3"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(FileDestinationTest, OneFileByDefaultNeverRotates) {
  const fs::path path = folder.path() / "one.log";
  auto file = addFile(path);
  // The first line takes 12 bytes with its line feed, three times this limit. The file still
  // grows, because the amount is left at its default and there is no copy to rotate into.
  file->logFileMaxSize = 4;
  log.info("long enough");
  log.info("again");
  runtime.runUntilIdle();
  EXPECT_EQ(readFile(path), "long enough\nagain\n");
  EXPECT_FALSE(fs::exists(path.string() + ".1"));
}

TEST_F(FileDestinationTest, WriteFailureIsReportedAndLoggingGoesOn) {
  const fs::path unreachable = folder.path() / "missing-folder" / "x.log";
  // A missing file is created, but a missing parent folder is not, so this write fails. It is
  // added ahead of the good destination to show that the failure does not stop the next one.
  addFile(unreachable);
  auto good = addFile(folder.path() / "good.log");
  log.error("still here");
  runtime.runUntilIdle();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Logging File Destination could not write to file " +
                                   unreachable.string()))
      << lines[0];
  EXPECT_EQ(readFile(folder.path() / "good.log"), "still here\n");
}

TEST_F(FileDestinationTest, DefaultFileLivesInTheExecutablesCacheFolder) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  // Copied because the setenv calls below may invalidate the pointer from getenv. Afterwards
  // `saved` is only tested for null, which tells a variable that was unset from one that was
  // empty.
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_CACHE_HOME", folder.path().c_str(), 1);
  FileDestination file(runtime, BundleInfo{"Quintrel", "Quintrel", "quintrel", "com.vantorel.Quintrel"});
  EXPECT_EQ(file.logFileURL, folder.path() / "quintrel" / "Logging.log");
  // No line has been logged yet, so the folder is made by the constructor.
  EXPECT_TRUE(fs::is_directory(folder.path() / "quintrel"));

  // A cache "folder" that is a file cannot hold the log folder: warn, do not fail.
  std::ofstream(folder.path() / "blocked") << "x";
  ::setenv("XDG_CACHE_HOME", (folder.path() / "blocked").c_str(), 1);
  ::testing::internal::CaptureStdout();
  // The warning comes out during construction, before a test could set a sink of its own, so
  // standard output has to be captured.
  FileDestination blocked(runtime, BundleInfo{"", "", "quintrel", ""});
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(printed.starts_with("Warning! Could not create folder " +
                                  (folder.path() / "blocked" / "quintrel").string()))
      << printed;
  if (saved) {
    ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

// What one launch of the application leaves in its log file.
class LoggingSetupTest : public ::testing::Test {
 protected:
  BundleInfo bundle{"Quintrel", "QuintrelApp", "quintrel", "com.vantorel.Quintrel"};
  TemporaryFolder support;
  SimSystemLog systemLog;

  // Runs one launch from start to end. Each call has its own runtime and logger, while `support`
  // and `console` carry over to the next call. The console sink is replaced before the queue runs,
  // so lines logged during setup are collected as well. The runtime and logger end with this call,
  // so callers use the returned destinations only to look at their settings.
  LoggingDestinations launch(const BundleInfo& info, const std::string& line,
                             std::optional<Logging::Level> minLevel = std::nullopt) {
    ManualRuntime runtime;
    Logging log(runtime);
    auto added = LoggingSetup::setUpApplication(log, systemLog, info, true, minLevel, support.path());
    added.console->standardOutput = [this](std::string_view text) { console.emplace_back(text); };
    log.verbose("verbose " + line);
    log.debug("debug " + line);
    runtime.runUntilIdle();
    return added;
  }

  std::vector<std::string> console;
};

TEST_F(LoggingSetupTest, EachLaunchStartsTheLogFileEmpty) {
  const fs::path file = support.path() / "Quintrel" / "Quintrel.log";
  launch(bundle, "first");
  const std::string first = readFile(file);
  EXPECT_NE(first.find("debug first"), std::string::npos) << first;
  EXPECT_EQ(first.find("verbose first"), std::string::npos) << "the file starts at debug";

  const auto added = launch(bundle, "second");
  const std::string second = readFile(file);
  EXPECT_EQ(second.find("first"), std::string::npos) << second;
  EXPECT_NE(second.find("debug second"), std::string::npos);
  EXPECT_NE(second.find("Starting Quintrel"), std::string::npos);
  ASSERT_TRUE(added.window);
  EXPECT_EQ(added.window->minLevel, Logging::Level::verbose);
  EXPECT_EQ(added.file->minLevel, Logging::Level::debug);
  // Each launch gives three lines: the starting line from the setup, then the verbose and the
  // debug one. Two launches make 6.
  EXPECT_EQ(console.size(), 6u) << "console writes every level";
}

TEST_F(LoggingSetupTest, FileIsNamedAfterTheShownNameOrLeftOut) {
  const struct {
    BundleInfo bundle;
    const char* expectedFile;  // null: no file destination
  } cases[] = {
      {{"", "Quint", "quint", ""}, "Quint/Quint.log"},
      {{"", "", "quint", ""}, nullptr},
      {{"../escape", "", "quint", ""}, nullptr},
  };
  // The first name wins, and an empty one falls back to the second, giving "Quint". The third name
  // alone does not lead to a file, and neither does a name that would climb out of the support
  // folder.
  for (const auto& c : cases) {
    const auto added = launch(c.bundle, "x", Logging::Level::warning);
    if (c.expectedFile) {
      ASSERT_TRUE(added.file);
      EXPECT_EQ(added.file->logFileURL, support.path() / c.expectedFile);
      EXPECT_EQ(added.file->minLevel, Logging::Level::warning);
      EXPECT_EQ(added.window->minLevel, Logging::Level::warning);
    } else {
      EXPECT_FALSE(added.file) << c.bundle.displayName;
    }
  }
  // Where "../escape" would have ended up if it had been joined to the support folder.
  EXPECT_FALSE(fs::exists(support.path().parent_path() / "escape"));
}

TEST_F(LoggingSetupTest, HelperLogsToTheSystemLogAndItsOwnFreshFile) {
  const fs::path file = support.path() / "Quintrel" / "Helper.log";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "old helper run\n";

  ManualRuntime runtime;
  Logging log(runtime);
  const auto added = LoggingSetup::setUpHelper(log, systemLog, true, "com.vantorel.Quintrel",
                                               "Quintrel", support.path());
  // The formats are replaced before the first line is logged, so the exact comparisons below hold.
  added.console->format = "$L $M";
  added.file->format = "$M";
  log.info("helper up");
  runtime.runUntilIdle();
  // Exactly one entry: unlike the application setup, the helper setup logs no starting line of its
  // own.
  ASSERT_EQ(systemLog.entries().size(), 1u);
  EXPECT_EQ(systemLog.entries()[0],
            (SimSystemLog::Entry{SystemLogLevel::info, "com-vantorel-Quintrel INFO helper up"}));
  EXPECT_EQ(readFile(file), "helper up\n");
  EXPECT_FALSE(added.window);
}

}  // namespace
}  // namespace quintrel
