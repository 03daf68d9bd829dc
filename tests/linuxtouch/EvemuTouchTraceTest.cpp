/*
 * Decodes recorded touchpad input into contact-frame text, compares that text with the stored copy
 * and replays it; input that holds no usable touchpad must be refused with a fixed message.
 * EvemuParser turns the file's text into a recording, and EvemuTouchTrace turns the recording into
 * a trace. Both report failure through an empty result and the caller's error string.
 */
#include "backends/linux/EvemuTouchTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backends/linux/EvemuParser.h"
#include "support/TestFiles.h"
#include "support/TraceFiles.h"

namespace quintrel {
namespace {

const std::filesystem::path kRecordings = QUINTREL_TOUCH_RECORDINGS;

// Each recordings/NAME.evemu decodes into the contact frames of recordings/NAME.trace, and
// those replay as recordings/NAME.expected: the frames the touch side receives and what the
// tracker and the one-stroke recognizer make of them. QUINTREL_UPDATE_TRACES rewrites both.
TEST(EvemuTouchTrace, RecordingsGiveTheCheckedInFramesAndGestures) {
  std::vector<std::filesystem::path> recordings;
  for (const auto& entry : std::filesystem::directory_iterator(kRecordings)) {
    if (entry.path().extension() == ".evemu") recordings.push_back(entry.path());
  }
  std::sort(recordings.begin(), recordings.end());
  // With a wrong or empty directory the loop below would check nothing and still pass.
  ASSERT_GE(recordings.size(), 3u);
  const bool update = std::getenv("QUINTREL_UPDATE_TRACES") != nullptr;
  for (const auto& path : recordings) {
    SCOPED_TRACE(path.filename().string());
    std::string error;
    const auto recording = EvemuParser::parse(testing::readFile(path), error);
    ASSERT_TRUE(recording) << error;
    const auto trace = EvemuTouchTrace::fromRecording(*recording, error);
    ASSERT_TRUE(trace) << error;
    std::filesystem::path expected = path;
    expected.replace_extension(".trace");
    if (update) {
      // The temporary stream closes at the end of this statement, so the new text is written out
      // before the replay after the loop.
      std::ofstream(expected, std::ios::binary) << *trace;
    } else {
      EXPECT_EQ(*trace, testing::readFile(expected));
    }
  }
  testing::expectTracesReplayAsRecorded(kRecordings);
}

TEST(EvemuTouchTrace, ARecordingOfAnotherDeviceIsRefusedWithTheReason) {
  std::string error;
  const auto keyboard = EvemuParser::parse(
      "N: Keyboard\nI: 0003 046d c31c 0110\nB: 00 03 00 00 00 00 00 00 00\n", error);
  // Parsing has to succeed here, so that the refusal comes from the decoder and not from malformed
  // text.
  ASSERT_TRUE(keyboard) << error;
  EXPECT_FALSE(EvemuTouchTrace::fromRecording(*keyboard, error));
  EXPECT_EQ(error, "not a touchpad (no multitouch slots)");

  // Axis 35 runs from 0 to 3209 while axis 36 has 0 at both ends, so it is Y that has no range.
  const auto noRange = EvemuParser::parse(
      "N: Pad\nI: 0018 04f3 3150 0100\nB: 00 0b 00 00 00 00 00 00 00\n"
      "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 00 00 00 00 00 00\n"
      "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 00 00 00 00 00 00\n"
      "B: 01 00 00 00 00 00 00 00 00\nB: 01 20 00 00 00 00 00 00 00\n"
      "B: 03 00 00 00 00 00 80 60 02\n"
      "A: 2f 0 4 0 0 0\nA: 35 0 3209 0 0 32\nA: 36 0 0 0 0 32\nA: 39 0 65535 0 0 0\n",
      error);
  ASSERT_TRUE(noRange) << error;
  EXPECT_FALSE(EvemuTouchTrace::fromRecording(*noRange, error));
  EXPECT_EQ(error, "empty ABS_MT_POSITION_Y range");
}

}  // namespace
}  // namespace quintrel
