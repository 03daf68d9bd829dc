/*
 * Runs seek's recognition on a picture instead of a live screen. read wraps the picture in a
 * ScreenShot, parses it with both filters at once and collects what the delegate is told; matches
 * then searches those passes as often as needed without recognising again.
 */
#include "SeekReading.h"

#include <future>
#include <memory>
#include <mutex>

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "seek/MatchExtraction.h"
#include "seek/ScreenShot.h"
#include "seek/TextRecognition.h"
#include "seek/VisionManager.h"

namespace quintrel {

namespace {

// Gathers results from both parsing threads, hence the mutex. The time is taken under the lock, so
// the stored order and the finishing times agree.
class PassCollector : public TextRecognitionDelegate {
 public:
  void textRecognized(const RecognitionResult& result) override {
    std::lock_guard lock(mutex_);
    passes_.push_back(SeekReading::Pass{result, SeekReading::Clock::now()});
  }
  // Empties the collector, so it is called once, after both passes have ended.
  std::vector<SeekReading::Pass> take() {
    std::lock_guard lock(mutex_);
    return std::move(passes_);
  }

 private:
  std::mutex mutex_;
  std::vector<SeekReading::Pass> passes_;
};

// Hands every request on at one level.
class AtLevel : public TextRecognizer {
 public:
  AtLevel(TextRecognizer& recognizer, std::optional<RecognitionLevel> level) : recognizer_(recognizer), level_(level) {}
  RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest& request) override {
    // The request is const, so the level is changed in a copy; without a level the request goes on
    // as it came.
    RecognitionRequest asked = request;
    if (level_) asked.level = *level_;
    return recognizer_.perform(image, asked);
  }
  bool supportsAutomaticLanguageDetection() const override { return recognizer_.supportsAutomaticLanguageDetection(); }

 private:
  TextRecognizer& recognizer_;
  const std::optional<RecognitionLevel> level_;
};

}  // namespace

std::vector<SeekReading::Pass> SeekReading::read(TextRecognizer& recognizer, const BgraImage& picture,
                                                 std::optional<RecognitionLevel> level) {
  // Only parse() is used, which needs neither queue nor clock of its own.
  ManualRuntime runtime;
  Logging log(runtime);
  AtLevel atLevel(recognizer, level);
  TextRecognition recognition(runtime, atLevel, log);
  PassCollector collector;
  recognition.setTextRecognitionDelegate(&collector);

  ScreenShot shot;
  // One copy of the picture, shared by both passes.
  shot.image = std::make_shared<const BgraImage>(picture);
  shot.screen.frame = Rect(0, 0, picture.width(), picture.height());
  // The async policy forces a second thread; the default one may put the work off until get(), and
  // the passes would then run one after the other.
  auto lightOnDark = std::async(std::launch::async, [&] { recognition.parse(shot, CaptureFilterType::blueOnBlack); });
  recognition.parse(shot, CaptureFilterType::basic);
  // Waits for the second pass, and passes on any exception from it, before the results are taken.
  lightOnDark.get();
  return collector.take();
}

std::vector<TextMatch> SeekReading::matches(const std::vector<Pass>& passes, const std::string& query, Size picture) {
  // Seek's order of passes, whichever finished first.
  std::vector<const Pass*> ordered;
  for (CaptureFilterType filter : {CaptureFilterType::basic, CaptureFilterType::blueOnBlack}) {
    for (const Pass& pass : passes) {
      if (pass.result.filter == filter) ordered.push_back(&pass);
    }
  }
  const Rect frame(0, 0, picture.width, picture.height);
  std::vector<TextMatch> found;
  for (const Pass* pass : ordered) {
    VisionManager::merge(found, extractMatches(pass->result.observations, query, std::nullopt, frame, Point{0, 0}));
  }
  VisionManager::order(found);
  // Flipped last, as merging and ordering work in seek's bottom-left coordinates. In a picture
  // 1000 high, a match with its upper edge at 900 gets y = 100.
  for (TextMatch& match : found) match.rect.origin.y = picture.height - match.rect.maxY();
  return found;
}

}  // namespace quintrel
