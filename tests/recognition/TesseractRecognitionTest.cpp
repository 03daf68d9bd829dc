// The real recogniser on real screenshots, through seek's own reading of a screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>

#include "PngCodec.h"
#include "RecognizeTool.h"
#include "ScreenWords.h"
#include "SeekReading.h"
#include "backends/linux/TesseractTextRecognizer.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

fs::path screens() { return fs::path(std::getenv("QUINTREL_TEST_DATA")) / "seek" / "screens"; }

BgraImage picture(const std::string& name) {
  auto read = PngCodec::read(screens() / (name + ".png"));
  if (auto* reason = std::get_if<std::string>(&read)) ADD_FAILURE() << *reason;
  return std::get<BgraImage>(std::move(read));
}

Size sizeOf(const BgraImage& image) {
  return Size{static_cast<double>(image.width()), static_cast<double>(image.height())};
}

// One recogniser for the whole binary: engines are slow to start, and sharing it is the point.
TesseractTextRecognizer& recognizer() {
  static TesseractTextRecognizer shared;
  return shared;
}

struct TesseractRecognitionTest : ::testing::Test {
  void SetUp() override {
    if (auto failure = recognizer().warmUp(2)) GTEST_SKIP() << "no recogniser here: " << *failure;
  }
};

// Dense prose, a terminal with light and coloured text on black, a dialog's labels and buttons.
TEST_F(TesseractRecognitionTest, SeekReadsAtLeast95PercentOfTheWordsOnEachScreenExactlyAndInPlace) {
  for (const std::string name : {"dense", "terminal", "dialog"}) {
    const BgraImage image = picture(name);
    const std::vector<ScreenWord> shown = wordsShown(screens() / (name + ".words"));
    ASSERT_GT(shown.size(), 20u) << name;
    const auto passes = SeekReading::read(recognizer(), image);
    ASSERT_EQ(passes.size(), 2u) << name;
    std::vector<std::string> missed;
    const double found = recall(shown, wordsRead(passes, sizeOf(image)), &missed);
    std::string list;
    for (const std::string& word : missed) list += word + " ";
    EXPECT_GE(found, 0.95) << name << " missed " << missed.size() << " of " << shown.size() << ": " << list;
  }
}

TEST_F(TesseractRecognitionTest, SeeksMatchForAButtonLiesOnTheButtonsLabel) {
  const BgraImage image = picture("dialog");
  const auto passes = SeekReading::read(recognizer(), image);
  const std::vector<ScreenWord> shown = wordsShown(screens() / "dialog.words");
  auto label = std::find_if(shown.begin(), shown.end(), [](const ScreenWord& w) { return w.text == "Cancel"; });
  ASSERT_NE(label, shown.end());

  const std::vector<TextMatch> matches = SeekReading::matches(passes, "cancel", sizeOf(image));
  ASSERT_EQ(matches.size(), 1u);
  const Rect& box = matches[0].rect;
  EXPECT_TRUE(label->box.contains(Point{box.midX(), box.midY()}))
      << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  EXPECT_NEAR(box.width(), label->box.width(), 6);
}

TEST_F(TesseractRecognitionTest, ConcurrentCallsReadWhatOneCallReads) {
  const BgraImage image = picture("dialog");
  auto lines = [&] {
    std::vector<std::string> read;
    RecognitionOutcome outcome = recognizer().perform(image, RecognitionRequest{RecognitionLevel::fast, false});
    EXPECT_FALSE(outcome.error);
    for (const TextObservation& o : outcome.observations.value()) read.push_back(o.topCandidate->string());
    return read;
  };
  const std::vector<std::string> alone = lines();
  ASSERT_FALSE(alone.empty());
  std::vector<std::future<std::vector<std::string>>> together;
  for (int i = 0; i < 3; ++i) together.push_back(std::async(std::launch::async, lines));
  for (auto& f : together) EXPECT_EQ(f.get(), alone);
}

TEST(TesseractRecognizerSetup, AMissingModelIsAnErrorNamingTheModelNotACrash) {
  quintrel::testing::TemporaryFolder empty{"quintrel-no-model"};
  TesseractTextRecognizer recognizer(empty.path());
  const RecognitionOutcome outcome = recognizer.perform(BgraImage(8, 8), RecognitionRequest{});
  ASSERT_TRUE(outcome.error);
  EXPECT_NE(outcome.error->find("eng.traineddata"), std::string::npos) << *outcome.error;
  EXPECT_FALSE(outcome.observations);
  EXPECT_TRUE(recognizer.warmUp(1));
}

struct RecognizeToolTest : TesseractRecognitionTest {
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runRecognizeTool(args, recognizer(), [] { return recognizer().warmUp(2); }, out, err);
  }
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(RecognizeToolTest, BadArgumentsAndUnreadablePicturesAreOneLineErrorsWithStatus2) {
  quintrel::testing::TemporaryFolder folder{"quintrel-recognize-test"};
  const std::string dialog = (screens() / "dialog.png").string();
  const std::string missing = (folder.path() / "missing.png").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {dialog, dialog},
      {dialog, "--level"},
      {dialog, "--level", "best"},
      {dialog, "--find"},
      {dialog, "--find", ""},
      {dialog, "--verbose"},
      {missing},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), 2) << ::testing::PrintToString(args);
    EXPECT_TRUE(out.str().empty());
    const std::string message = err.str();
    EXPECT_FALSE(message.empty());
    EXPECT_NE(message.find('\n'), std::string::npos);
  }
}

TEST_F(RecognizeToolTest, PrintsLinesPerPassAndEveryMatchOfEachWordInTopLeftPixels) {
  const std::string dialog = (screens() / "dialog.png").string();
  ASSERT_EQ(run({dialog}), 0) << err.str();
  EXPECT_NE(out.str().find("# basic\n"), std::string::npos);
  EXPECT_NE(out.str().find("# blueOnBlack\n"), std::string::npos);
  EXPECT_NE(out.str().find(" Cancel"), std::string::npos) << out.str();

  ASSERT_EQ(run({dialog, "--find", "Save", "--find", "zebra", "--level", "accurate"}), 0) << err.str();
  // "Save changes" and the "Save" button, top to bottom ("Saving" is not "Save"); no zebra.
  std::istringstream lines(out.str());
  std::string word;
  double x, y, w, h;
  std::vector<double> tops;
  while (lines >> word >> x >> y >> w >> h) {
    EXPECT_EQ(word, "Save");
    tops.push_back(y);
  }
  ASSERT_EQ(tops.size(), 2u) << out.str();
  EXPECT_LT(tops[0], 40);
  EXPECT_GT(tops[1], 80);
}

}  // namespace
}  // namespace quintrel
