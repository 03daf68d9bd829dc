#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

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
    std::string trace;
    std::string error;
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
      // Input without an end is bounded: a day of virtual time per command, 64 kB per line,
      // 1 kB of typed text.
      {"wait 1e9\n", "1: bad duration \"1e9\" (seconds from 0 to 86400)"},
      {"tap 4 86401\n", "1: bad duration"},
      {"type " + std::string(70000, 'a'), "1: line longer than 64 kB"},
      {"type x\ntype " + std::string(1025, 'a'), "2: type text is longer than 1024 bytes"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.trace);
    std::string error;
    EXPECT_FALSE(TraceReplay::parse(in, error)) << c.trace.substr(0, 40);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// A trace from a pipe runs as its lines arrive: the output of the first commands is there
// before the input ends, and what the runner printed is forgotten.
TEST(Traces, StreamRunsEachLineBeforeReadingTheNext) {
  class EndlessTaps : public std::streambuf {
   public:
    explicit EndlessTaps(const std::ostringstream& output) : output_(output) {}
    int lines = 0;
    bool sawOutputWhileReading = false;

   protected:
    int_type underflow() override {
      if (lines == 200) return traits_type::eof();
      if (lines > 0 && output_.str().find("app keydown") != std::string::npos) sawOutputWhileReading = true;
      ++lines;
      setg(text_, text_, text_ + sizeof text_ - 1);
      return traits_type::to_int_type(text_[0]);
    }

   private:
    const std::ostringstream& output_;
    char text_[7] = "tap 4\n";
  };
  std::ostringstream output;
  EndlessTaps taps(output);
  std::istream in(&taps);
  std::string error;
  ASSERT_TRUE(TraceReplay::stream(in, output, error)) << error;
  EXPECT_TRUE(taps.sawOutputWhileReading);
  std::size_t downs = 0;
  for (auto at = output.str().find("app keydown"); at != std::string::npos; at = output.str().find("app keydown", at + 1)) ++downs;
  EXPECT_EQ(downs, 200u);

  // A bad line stops the run; what ran before it was printed.
  std::istringstream bad("tap 4\nfrobnicate\ntap 4\n");
  std::ostringstream partial;
  EXPECT_FALSE(TraceReplay::stream(bad, partial, error));
  EXPECT_EQ(error, "2: unknown command \"frobnicate\"");
  EXPECT_NE(partial.str().find("app keydown"), std::string::npos);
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
