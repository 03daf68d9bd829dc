#include <gtest/gtest.h>

#include "support/TraceFiles.h"

namespace quintrel {
namespace {

// The contact frames decoded from each recordings/NAME.evemu (recordings/NAME.trace) replay as
// recordings/NAME.expected: what the tracker and the one-stroke recognizer make of a real
// touchpad's frames.
TEST(TouchpadRecordings, DecodedFramesReplayAsRecorded) {
  testing::expectTracesReplayAsRecorded(QUINTREL_TOUCH_RECORDINGS);
}

}  // namespace
}  // namespace quintrel
