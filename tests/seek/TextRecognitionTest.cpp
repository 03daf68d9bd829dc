/*
 * Follows one picture from TextRecognition through a simulated recogniser to a delegate that
 * records what it is told. A picture is read in two passes, one per filter, and the passes run
 * when the runtime is drained, so the tests call recognize, then runUntilIdle, then look. The
 * recogniser's list of performed requests shows what was really read, the recorder what was
 * delivered, and the two differ when a pass fails or an earlier reading is reused.
 */
#include "seek/TextRecognition.h"

#include <gtest/gtest.h>

#include "backends/sim/SimSystemLog.h"
#include "backends/sim/SimTextRecognizer.h"
#include "logging/ConsoleDestination.h"

namespace quintrel {
namespace {

struct Recorder : TextRecognitionDelegate {
  void textRecognized(const RecognitionResult& result) override { results.push_back(result); }
  std::vector<RecognitionResult> results;
};

struct RecognitionTest : ::testing::Test {
  RecognitionTest() {
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console->format = "$L $F: $M";
    // Log lines must be in the vector as soon as the runtime is idle, so the console writes
    // directly instead of queueing.
    console->asynchronously = false;
    console->standardOutput = [this](std::string_view line) { lines.emplace_back(line); };
    log.addDestination(console);
    recognition.setTextRecognitionDelegate(&recorder);
    recognizer.setLines({{"Tab Label", Rect(0.1, 0.1, 0.5, 0.1)}});
  }

  ScreenShot shot(std::optional<Rect> rect = std::nullopt) {
    // The colour is deliberately not grey: a grey picture is read once for both passes, which
    // would halve the request counts expected below. Repeated calls give equal pixels in a new
    // image object.
    return ScreenShot{std::make_shared<const BgraImage>(8, 6, Bgra{200, 40, 10, 255}), screen, rect, std::nullopt, std::nullopt};
  }

  ManualRuntime runtime;
  SimSystemLog systemLog;
  Logging log{runtime};
  std::vector<std::string> lines;
  SimTextRecognizer recognizer;
  TextRecognition recognition{runtime, recognizer, log};
  Recorder recorder;
  Screen screen{3, Rect(0, 0, 800, 600), Rect(0, 0, 800, 580), 2.0, std::int64_t{5}};
};

TEST_F(RecognitionTest, TwoPassesBasicThenBlueOnBlackOnTheGlobalQueue) {
  recognition.recognize(shot(Rect(10, 20, 300, 200)));
  EXPECT_TRUE(recorder.results.empty());  // nothing is read on the calling thread
  runtime.runUntilIdle();
  ASSERT_EQ(recorder.results.size(), 2u);
  EXPECT_EQ(recorder.results[1].filter, CaptureFilterType::blueOnBlack);
  for (const RecognitionResult& r : recorder.results) {
    EXPECT_EQ(r.screen, screen);
    EXPECT_EQ(r.windowRect, Rect(10, 20, 300, 200));
    ASSERT_EQ(r.observations.size(), 1u);
    EXPECT_EQ(r.observations[0].topCandidate->string(), "Tab Label");
  }
  // The recogniser saw the filtered pictures, fast, at full size.
  const auto performed = recognizer.performed();
  ASSERT_EQ(performed.size(), 2u);
  EXPECT_EQ(performed[0].imageWidth, 8);
  EXPECT_EQ(performed[0].request.level, RecognitionLevel::fast);
  EXPECT_TRUE(performed[0].request.automaticallyDetectsLanguage);
  EXPECT_TRUE(lines.empty());
}

TEST_F(RecognitionTest, OlderRecognisersAreAskedWithoutLanguageDetection) {
  SimTextRecognizer older(/*automaticLanguageDetection=*/false);
  TextRecognition oldRecognition{runtime, older, log};
  // parse runs one pass on the calling thread, so the request can be checked without running the
  // runtime.
  oldRecognition.parse(shot(), CaptureFilterType::basic);
  ASSERT_EQ(older.performed().size(), 1u);
  EXPECT_FALSE(older.performed()[0].request.automaticallyDetectsLanguage);
  EXPECT_EQ(older.performed()[0].request.level, RecognitionLevel::fast);
}

TEST_F(RecognitionTest, FailuresDeliverNothing) {
  recognizer.setError("The image is too small");
  recognition.recognize(shot());
  runtime.runUntilIdle();
  EXPECT_TRUE(recorder.results.empty());
  // Two equal lines, one from each failed pass.
  EXPECT_EQ(lines, (std::vector<std::string>(2, "INFO parse: Unable to perform the requests: The image is too small.")));

  lines.clear();
  recognizer.setError(std::nullopt);
  recognizer.setNoResults(true);
  recognition.recognize(shot());
  recognition.recognize(ScreenShot{std::make_shared<const BgraImage>(), screen, std::nullopt, std::nullopt, std::nullopt});  // no picture
  runtime.runUntilIdle();
  EXPECT_TRUE(recorder.results.empty());
  EXPECT_TRUE(lines.empty());
  // Two failed passes and two without results make four.
  EXPECT_EQ(recognizer.performed().size(), 4u);  // the empty picture never reached the recogniser
}

TEST_F(RecognitionTest, AnUnchangedPictureIsAnsweredFromWhatWasReadBefore) {
  recognition.recognize(shot());
  runtime.runUntilIdle();
  recognition.recognize(shot());
  runtime.runUntilIdle();
  // Still the two reads of the first call; the second shot is a different object with the same
  // pixels, so it is the content that is compared.
  EXPECT_EQ(recognizer.performed().size(), 2u);
  ASSERT_EQ(recorder.results.size(), 4u);
  // Compares the candidate pointers: the very same object is handed out again, under a newer
  // capture number.
  EXPECT_EQ(recorder.results[2].observations[0].topCandidate, recorder.results[0].observations[0].topCandidate);
  EXPECT_GT(recorder.results[2].capture, recorder.results[0].capture);

  // A failed pass leaves nothing behind to reuse.
  recognizer.setError("busy");
  auto changed = std::make_shared<BgraImage>(8, 6, Bgra{200, 40, 10, 255});
  // One changed pixel is enough to make the earlier reading unusable.
  changed->at(3, 3) = Bgra{0, 0, 0, 255};
  recognition.recognize(ScreenShot{changed, screen, std::nullopt, std::nullopt, std::nullopt});
  runtime.runUntilIdle();
  recognizer.setError(std::nullopt);
  recognition.recognize(ScreenShot{changed, screen, std::nullopt, std::nullopt, std::nullopt});
  runtime.runUntilIdle();
  // 2 first reads, 2 failed ones and 2 on the retry. Had the failure been remembered, the retry
  // would have added none.
  EXPECT_EQ(recognizer.performed().size(), 6u);
  // 4 results from before, none from the failed passes and 2 from the retry.
  EXPECT_EQ(recorder.results.size(), 6u);
}

}  // namespace
}  // namespace quintrel
