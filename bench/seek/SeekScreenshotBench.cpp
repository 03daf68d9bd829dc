// Seek on real screenshots with the real recogniser: the time from the seek key to the first
// match shown and to all matches, and the recall, for each checked-in screen and level.
//
// The seek key's moment is when the picture is handed to seek's recognition (the capture
// itself is not in it: the picture comes from the checked-in PNG). The first match is shown
// when the first pass holding a match for the word is done (seek searches after every
// pass); all matches are known when both passes are done. Counters, averaged over the
// iterations: first_match_ms, all_matches_ms, recall (share of the words shown read exactly
// and in place, see ScreenWords.h).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "PngCodec.h"
#include "ScreenWords.h"
#include "SeekReading.h"
#include "backends/linux/TesseractTextRecognizer.h"

namespace {

using namespace quintrel;

const std::filesystem::path kScreens = QUINTREL_SEEK_SCREENS;

struct Screen {
  const char* name;
  const char* word;  // a word on it, as a user would seek it
};
constexpr Screen kScreenList[] = {{"dense", "keyboard"}, {"terminal", "crimson"}, {"dialog", "cancel"}};

double milliseconds(SeekReading::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_SeekScreenshot(benchmark::State& state) {
  const Screen& screen = kScreenList[state.range(0)];
  const auto level = static_cast<RecognitionLevel>(state.range(1));
  auto read = PngCodec::read(kScreens / (std::string(screen.name) + ".png"));
  if (auto* reason = std::get_if<std::string>(&read)) {
    state.SkipWithError(reason->c_str());
    return;
  }
  const BgraImage picture = std::get<BgraImage>(std::move(read));
  const Size size{static_cast<double>(picture.width()), static_cast<double>(picture.height())};
  const auto shown = wordsShown(kScreens / (std::string(screen.name) + ".words"));

  static TesseractTextRecognizer recognizer;
  if (auto failure = recognizer.warmUp(2)) {
    state.SkipWithError(failure->c_str());
    return;
  }
  double first = 0, all = 0, found = 0;
  for (auto _ : state) {
    const auto key = SeekReading::Clock::now();
    const auto passes = SeekReading::read(recognizer, picture, level);
    auto firstShown = SeekReading::Clock::time_point::max();
    auto lastDone = key;
    for (const SeekReading::Pass& pass : passes) {
      lastDone = std::max(lastDone, pass.finished);
      if (!SeekReading::matches({pass}, screen.word, size).empty()) firstShown = std::min(firstShown, pass.finished);
    }
    state.SetIterationTime(std::chrono::duration<double>(lastDone - key).count());
    first += firstShown == SeekReading::Clock::time_point::max() ? 0 : milliseconds(firstShown - key);
    all += milliseconds(lastDone - key);
    found += recall(shown, wordsRead(passes, size));
  }
  state.counters["first_match_ms"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
  state.counters["all_matches_ms"] = benchmark::Counter(all, benchmark::Counter::kAvgIterations);
  state.counters["recall"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
  state.SetLabel(std::string(screen.name) + (level == RecognitionLevel::fast ? " fast" : " accurate"));
}
BENCHMARK(BM_SeekScreenshot)
    ->ArgsProduct({{0, 1, 2}, {static_cast<int>(RecognitionLevel::fast), static_cast<int>(RecognitionLevel::accurate)}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
