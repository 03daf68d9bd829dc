#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/XdgPaths.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporary) {
  const fs::path dir = fs::temp_directory_path() / ("quintrel-atomic-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto file = dir / "doc.json";
  EXPECT_EQ(writeFileAtomically(file, "first"), "");
  EXPECT_EQ(writeFileAtomically(file, "second"), "");
  EXPECT_EQ(readAll(file), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  const auto reason = writeFileAtomically(dir / "missing" / "doc.json", "x");
  EXPECT_NE(reason.find("missing/doc.json"), std::string::npos) << reason;
  fs::remove_all(dir);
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
