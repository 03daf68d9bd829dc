#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/XdgPaths.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporary) {
  testing::TemporaryFolder folder("quintrel-atomic");
  const fs::path& dir = folder.path();
  const auto file = dir / "doc.json";
  EXPECT_EQ(writeFileAtomically(file, "first"), "");
  EXPECT_EQ(writeFileAtomically(file, "second"), "");
  EXPECT_EQ(testing::readFile(file), "second");
  // One entry means only doc.json is left; a leftover from either write would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const auto reason = writeFileAtomically(dir / "missing" / "doc.json", "x");
  EXPECT_NE(reason.find("missing/doc.json"), std::string::npos) << reason;
}

TEST(AtomicFile, KeepsWhatTheUserKeepsAndRefusesWhatIsNotAFile) {
  testing::TemporaryFolder folder("quintrel-atomic");
  const fs::path& dir = folder.path();
  // A dotfile manager's symbolic link: the target changes, the link stays a link.
  fs::create_directory(dir / "repo");
  testing::writeFile(dir / "repo" / "settings.json", "old");
  // The link's target is relative, so it resolves against the folder holding the link, not the
  // working directory.
  fs::create_symlink("repo/settings.json", dir / "link.json");
  EXPECT_EQ(writeFileAtomically(dir / "link.json", "through"), "");
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_EQ(testing::readFile(dir / "repo" / "settings.json"), "through");

  // A hard link sees the change; the file's mode is kept.
  testing::writeFile(dir / "shared.json", "old");
  fs::permissions(dir / "shared.json", fs::perms(0640));
  // Both names refer to one inode. Renaming a new file over shared.json would leave other.json
  // reading "old", so the existing inode has to be rewritten.
  fs::create_hard_link(dir / "shared.json", dir / "other.json");
  EXPECT_EQ(writeFileAtomically(dir / "shared.json", "both"), "");
  EXPECT_EQ(testing::readFile(dir / "other.json"), "both");
  testing::writeFile(dir / "mode.json", "old");
  fs::permissions(dir / "mode.json", fs::perms(0644));
  EXPECT_EQ(writeFileAtomically(dir / "mode.json", "new"), "");
  EXPECT_EQ(fs::status(dir / "mode.json").permissions(), fs::perms(0644));

  // Refused untouched: read-only file, directory, FIFO.
  testing::writeFile(dir / "locked.json", "keep");
  fs::permissions(dir / "locked.json", fs::perms(0444));
  fs::create_directory(dir / "folder");
  // Opening a FIFO for writing normally blocks until a reader appears, and none does here, so it
  // has to be recognised before a plain open.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"locked.json", "read-only"}, {"folder", "a directory"}, {"pipe", "a FIFO"}};
  for (const auto& [name, why] : refused) {
    const auto reason = writeFileAtomically(dir / name, "x");
    EXPECT_NE(reason.find(why), std::string::npos) << name << ": " << reason;
  }
  // A reported reason alone does not prove the target survived, so contents and type are checked
  // too.
  EXPECT_EQ(testing::readFile(dir / "locked.json"), "keep");
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
}

TEST(BoundedFile, RefusesDirectoriesAndInputWithoutEnd) {
  testing::TemporaryFolder folder("quintrel-bounded");
  std::string error;
  testing::writeFile(folder.path() / "small", "12345");
  EXPECT_EQ(readFileAtMost(folder.path() / "small", 5, error), "12345");
  // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
  EXPECT_FALSE(readFileAtMost(folder.path() / "small", 4, error));
  EXPECT_NE(error.find("small: is larger than 4 bytes"), std::string::npos) << error;
  EXPECT_FALSE(readFileAtMost(folder.path(), 100, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  // The device reports no useful size and never ends, so the limit has to hold on the bytes
  // actually read.
  EXPECT_FALSE(readFileAtMost("/dev/zero", 1024 * 1024, error));
  EXPECT_NE(error.find("/dev/zero: is larger than 1 MB"), std::string::npos) << error;

  std::istringstream lines("short\n0123456789abcdef\nlast");
  std::string line;
  bool tooLong = false;
  EXPECT_TRUE(readLineAtMost(lines, line, 8, tooLong));
  EXPECT_EQ(line, "short");
  // The line has 16 characters against a limit of 8. The call still returns true because a line
  // was there; the flag alone tells that it was too long.
  EXPECT_TRUE(readLineAtMost(lines, line, 8, tooLong));
  EXPECT_TRUE(tooLong);
}

TEST(XdgPaths, UsesAbsoluteVariablesAndFallsBackUnderHome) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/etc/cfg", 1);
  ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(XdgPaths::configHome(), fs::path("/etc/cfg"));
  // A relative value counts as unset, so this falls back under HOME just as the unset cache
  // variable does.
  EXPECT_EQ(XdgPaths::dataHome(), fs::path("/home/someone/.local/share"));
  EXPECT_EQ(XdgPaths::cacheHome(), fs::path("/home/someone/.cache"));
}

}  // namespace
}  // namespace quintrel
