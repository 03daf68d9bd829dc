#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/TraceReplay.h"
#include "support/TraceFiles.h"

namespace quintrel {
namespace {

// Each traces/NAME.trace runs on the simulated machine and must print traces/NAME.expected.
TEST(Traces, ReplayPrintsTheCheckedInOutput) {
  testing::expectTracesReplayAsRecorded(QUINTREL_KEYBOARD_TRACES);
}

TEST(Traces, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* trace;
    const char* error;
  };
  const Case cases[] = {
      {"set keyRemap on\nfrobnicate\n", "2: unknown command \"frobnicate\""},
      {"set noSuchKey 1\n", "1: unknown setting \"noSuchKey\""},
      {"# comment\n\nset physicalKeycode caps\n", "3: bad value \"caps\" for physicalKeycode"},
      {"down\n", "1: down needs a usage"},
      {"down -4\n", "1: bad usage \"-4\""},
      {"tap 57 soon\n", "1: bad duration \"soon\""},
      {"wait -1\n", "1: bad duration \"-1\""},
      {"down 3 page=x\n", "1: bad page"},
      {"click middle\n", "1: bad mouse button \"middle\""},
      {"keyboard vendor=1 product=2\n", "1: keyboard needs vendor=N product=N location=N"},
      {"post frontmostAppToggle maybe\n", "1: bad object \"maybe\""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.trace);
    std::string error;
    EXPECT_FALSE(TraceReplay::parse(in, error)) << c.trace;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(Traces, SettingsWithSpacesAndHexUsagesParse) {
  std::istringstream in(
      "set typeToSeekEnabledAppIDs [\"a\", \"b\"]   # JSON keeps its spaces\n"
      "down 0x39\nup 57 page=7\ntap 3 0.1 page=255\nclick other up\nwait 1.5\n");
  std::string error;
  const auto commands = TraceReplay::parse(in, error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 6u);
  EXPECT_EQ((*commands)[0].value, "[\"a\", \"b\"]");
  EXPECT_EQ((*commands)[1].usage, 57u);
  EXPECT_EQ((*commands)[3].page, 255u);
  EXPECT_DOUBLE_EQ((*commands)[3].seconds, 0.1);
  EXPECT_EQ((*commands)[4].buttonDown, std::optional<bool>(false));
}

}  // namespace
}  // namespace quintrel
