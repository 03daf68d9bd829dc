#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/AtomicFile.h"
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
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const auto reason = writeFileAtomically(dir / "missing" / "doc.json", "x");
  EXPECT_NE(reason.find("missing/doc.json"), std::string::npos) << reason;
}

TEST(XdgPaths, UsesAbsoluteVariablesAndFallsBackUnderHome) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/etc/cfg", 1);
  ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
  ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(XdgPaths::configHome(), fs::path("/etc/cfg"));
  EXPECT_EQ(XdgPaths::dataHome(), fs::path("/home/someone/.local/share"));
  EXPECT_EQ(XdgPaths::cacheHome(), fs::path("/home/someone/.cache"));
}

}  // namespace
}  // namespace quintrel
