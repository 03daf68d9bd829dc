// Seek's reading of a screen as the user meets it, through the real recogniser (Tesseract) on
// the checked-in screenshots: how long after the seek key each word of the front window shows in
// its place (median and worst), how long until every match on the screen is in, how long a second seek
// of the unchanged screen takes, and the recall. The whole-picture reading (both passes at
// once, one per core) runs beside it for comparison.
//
// The picture stands for the capture (about 10 ms for a 1920 x 1080 screen through shared
// memory, not counted here). The front window is the band of eighteen lines from y 386 to 710
// of the dense screenshot, with the pointer in its middle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <variant>

#include "PngCodec.h"
#include "ScreenWords.h"
#include "SeekReading.h"
#include "backends/linux/TesseractTextRecognizer.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "seek/TextRecognition.h"

namespace quintrel {
namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path kScreens = QUINTREL_SEEK_SCREENS;
const Rect kFrontWindow(0, 386, 1920, 324);

// Only the dense screenshot has a front window; the others are windows themselves.
bool hasFrontWindow(const BgraImage& picture) { return picture.width() == 1920; }

struct Screenshot {
  BgraImage picture;
  std::vector<ScreenWord> words;
};

const Screenshot& screenshot(const std::string& name) {
  static std::map<std::string, Screenshot> loaded;
  auto found = loaded.find(name);
  if (found != loaded.end()) return found->second;
  auto picture = PngCodec::read(kScreens / (name + ".png"));
  if (auto* error = std::get_if<std::string>(&picture)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    std::exit(1);
  }
  return loaded[name] = Screenshot{std::get<BgraImage>(std::move(picture)), wordsShown(kScreens / (name + ".words"))};
}

TesseractTextRecognizer& recognizer() {
  static TesseractTextRecognizer engines;
  static const bool warm = [] {
    if (auto error = engines.warmUp(2)) {
      std::fprintf(stderr, "%s\n", error->c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)warm;
  return engines;
}

// Collects one recognition's strips as they arrive.
class Arrivals : public TextRecognitionDelegate {
 public:
  void textRecognized(const RecognitionResult& result) override {
    std::lock_guard lock(mutex_);
    passes_.push_back(SeekReading::Pass{result, Clock::now()});
    if (passes_.size() == 2 * result.tiles) done_.notify_all();
  }
  std::vector<SeekReading::Pass> wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !passes_.empty() && passes_.size() == 2 * passes_.front().result.tiles; });
    return std::exchange(passes_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<SeekReading::Pass> passes_;
};

struct Seek {
  ThreadedRuntime runtime;
  Logging log{runtime};
  TextRecognition recognition{runtime, recognizer(), log};
  Arrivals arrivals;
  Seek() { recognition.setTextRecognitionDelegate(&arrivals); }

  // The front window is the dense screenshot's band; the others are windows themselves.
  std::vector<SeekReading::Pass> run(const BgraImage& picture, Clock::time_point& start) {
    ScreenShot shot;
    shot.image = std::make_shared<const BgraImage>(picture);
    shot.screen.frame = Rect(0, 0, picture.width(), picture.height());
    if (hasFrontWindow(picture)) {
      shot.focus = kFrontWindow;
      shot.pointer = Point{kFrontWindow.midX(), kFrontWindow.midY()};
    }
    start = Clock::now();
    recognition.recognize(shot);
    return arrivals.wait();
  }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// When each word of the front window first shows in its place: the arrival of the first strip
// (of either pass) that reads it there, in milliseconds after the start. A word never read in
// its place is left out; the recall counts it.
std::vector<double> frontWindowArrivals(const std::vector<SeekReading::Pass>& passes, Clock::time_point start,
                                        const std::vector<ScreenWord>& words, Size picture) {
  std::vector<ScreenWord> waiting = words;
  std::vector<double> arrivals;
  for (const SeekReading::Pass& pass : passes) {
    const std::vector<ScreenWord> read = wordsRead({pass}, picture);
    std::erase_if(waiting, [&](const ScreenWord& word) {
      if (recall({word}, read) < 1) return false;
      arrivals.push_back(ms(pass.finished - start));
      return true;
    });
  }
  std::sort(arrivals.begin(), arrivals.end());
  return arrivals;
}

std::vector<ScreenWord> frontWindowWords(const Screenshot& shot) {
  std::vector<ScreenWord> words;
  std::copy_if(shot.words.begin(), shot.words.end(), std::back_inserter(words),
               [](const ScreenWord& w) { return kFrontWindow.contains(w.box); });
  return words;
}

void BM_WholePicture(benchmark::State& state, const char* name) {
  const Screenshot& shot = screenshot(name);
  double recallSum = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto passes = SeekReading::read(recognizer(), shot.picture);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    recallSum += recall(shot.words, wordsRead(passes, Size{double(shot.picture.width()), double(shot.picture.height())}));
  }
  state.counters["recall"] = recallSum / static_cast<double>(state.iterations());
}

void BM_Streamed(benchmark::State& state, const char* name) {
  const Screenshot& shot = screenshot(name);
  const Size size{double(shot.picture.width()), double(shot.picture.height())};
  const auto words = hasFrontWindow(shot.picture) ? frontWindowWords(shot) : std::vector<ScreenWord>{};
  double recallSum = 0, firstWorst = 0, firstMedian = 0;
  for (auto _ : state) {
    Seek seek;  // nothing read before
    Clock::time_point start;
    auto passes = seek.run(shot.picture, start);
    const double all = ms(passes.back().finished - start);
    state.SetIterationTime(all / 1000.0);
    recallSum += recall(shot.words, wordsRead(passes, size));
    const std::vector<double> firsts = frontWindowArrivals(passes, start, words, size);
    if (!firsts.empty()) {
      firstWorst += firsts.back();
      firstMedian += firsts[firsts.size() / 2];
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["recall"] = recallSum / n;
  if (words.empty()) return;
  state.counters["first_match_median_ms"] = firstMedian / n;
  state.counters["first_match_worst_ms"] = firstWorst / n;
}

void BM_UnchangedSecondSeek(benchmark::State& state, const char* name) {
  const Screenshot& shot = screenshot(name);
  Seek seek;
  Clock::time_point start;
  seek.run(shot.picture, start);  // the first seek
  for (auto _ : state) {
    auto passes = seek.run(shot.picture, start);
    state.SetIterationTime(std::chrono::duration<double>(passes.back().finished - start).count());
  }
}

BENCHMARK_CAPTURE(BM_WholePicture, dense, "dense")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Streamed, dense, "dense")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnchangedSecondSeek, dense, "dense")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholePicture, terminal, "terminal")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Streamed, terminal, "terminal")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholePicture, dialog, "dialog")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Streamed, dialog, "dialog")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintrel
