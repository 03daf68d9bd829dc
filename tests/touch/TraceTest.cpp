/*
 * Checks the text format of touch traces from both sides: recorded traces are replayed and their
 * output compared with the expected files, and small malformed traces are parsed to see which
 * error they give. The second test only parses, so it runs no device and posts no events.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/TraceReplay.h"
#include "support/TraceFiles.h"

namespace quintrel {
namespace {

// Each traces/NAME.trace runs on the simulated machine and must print traces/NAME.expected.
TEST(TouchTraces, ReplayPrintsTheCheckedInOutput) {
  testing::expectTracesReplayAsRecorded(QUINTREL_TOUCH_TRACES);
}

TEST(TouchTraces, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* trace;
    const char* error;
  };
  const Case cases[] = {
      {"frame contact\n", "1: frame needs a device"},
      {"device trackball\n", "1: bad device kind \"trackball\""},
      {"device unknown\n", "1: bad device kind \"unknown\""},
      {"device magicMouse 9000x\n", "1: bad sensor size \"9000x\""},
      {"device magicMouse 0x100\n", "1: bad sensor size \"0x100\""},
      {"device internalTrackpad\nframe contact stage=sliding\n", "2: bad stage \"sliding\""},
      {"device internalTrackpad\nframe contact x=left\n", "2: bad number \"left\" for x"},
      {"device internalTrackpad\nframe contact z=nan\n", "2: bad number \"nan\" for z"},
      {"device internalTrackpad\nframe contact id=1.5\n", "2: bad contact id \"1.5\""},
      {"device internalTrackpad\nframe x=0.5\n", "2: bad frame field \"x=0.5\""},
      {"device internalTrackpad\nframe device=2 contact\n", "2: bad frame field \"device=2\""},
      {"device internalTrackpad\nframe contact\n",
       ""},  // the control: a bare contact is a whole command
      {"device internalTrackpad\nframe contact pressure=1\n",
       "2: unknown contact field \"pressure\""},
      {"device internalTrackpad\nframe contact stage\n", "2: bad frame field \"stage\""},
      {"gesture touch phase=lifted\n", "1: bad phase \"lifted\""},
      {"gesture colour=red\n", "1: unknown gesture field \"colour\""},
      {"gesture size=500 touch\n", "1: bad device size \"500\""},
      {"gesture touch id=-1\n", "1: bad touch id \"-1\""},
      {"pointer 5\n", "1: pointer needs two numbers"},
      {"pointer 5 down\n", "1: pointer needs two numbers"},
      {"viewer open\n", "1: viewer needs \"on\" or \"close DEVICE\""},
      {"viewer close dev1\n", "1: bad device id \"dev1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    std::istringstream in(c.trace);
    std::string error;
    const bool parsed = TraceReplay::parse(in, error).has_value();
    // An empty expected error marks a trace that must parse. It has to leave the loop here,
    // because the checks below require a failure.
    if (*c.error == '\0') {
      EXPECT_TRUE(parsed) << error;
      continue;
    }
    EXPECT_FALSE(parsed);
    // Searching with rfind from position 0 tests only whether the message starts with the expected
    // text, so a message may go on with more detail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace quintrel
