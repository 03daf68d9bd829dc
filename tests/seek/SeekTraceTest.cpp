/*
 * Replays recorded seek traces against their expected output, and feeds malformed trace lines to
 * the parser to check that it refuses them with a message that starts with the line number.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/TraceReplay.h"
#include "support/TraceFiles.h"

namespace quintrel {
namespace {

// Each traces/NAME.trace replays seek on the simulated machine and must print
// traces/NAME.expected.
TEST(SeekTraces, ReplayPrintsTheCheckedInOutput) {
  testing::expectTracesReplayAsRecorded(QUINTREL_SEEK_TRACES);
}

TEST(SeekTraces, MalformedSeekLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* trace;
    const char* error;
  };
  const Case cases[] = {
      {"screen 0 0 100\n", "1: screen needs X Y W H [main]"},
      {"screen 0 0 100 100 primary\n", "1: bad screen option \"primary\""},
      {"screen 0 0 0 100\n", "1: a screen needs a positive size"},
      {"text 0 1 2 3 4 word\n", "1: bad screen number \"0\""},
      {"text 1 basic 1 2 3 4\n", "1: text needs the text read"},
      {"text 1 gray 1 2 3 4 word\n", "1: text needs N [PASS] X Y W H TEXT"},
      {"window 1 2 3\n", "1: window needs X Y W H"},
      {"\npress F13\n", "2: unknown key \"F13\""},
      {"press tab hyper\n", "1: unknown modifier \"hyper\""},
      {"hold shift meta\n", "1: unknown modifier \"meta\""},
      {"scroll up\n", "1: scroll needs DX DY"},
      {"drag 1\n", "1: drag needs X Y"},
      {"type\n", "1: type needs text"},
      {"element statictext frame=1,2\n", "1: bad element: "},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.trace);
    std::string error;
    EXPECT_FALSE(TraceReplay::parse(in, error)) << c.trace;
    // rfind from position 0 matches at the start or not at all, so this compares a prefix. The
    // last case relies on it, leaving open what follows "bad element: ".
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace quintrel
