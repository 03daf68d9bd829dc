// Keypoints plus descriptors by this library and by OpenCV's SIFT on the same pictures (a
// photograph and a 1920 × 1080 screen), and indexed against exhaustive matching.
//
// Times: wall clock, and "CPU" is the CPU time of the whole process (every thread).
// Peak memory: each case runs once in a forked child before any timing, and the child's peak
// resident set is reported as `peakMB` (`baselineMB` is a child that only holds the picture).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "imagefeatures/BGRAImage.h"
#include "imagefeatures/SIFT.h"
#include "imagefeatures/SIFTMatcher.h"
#include "imagefeatures/kernels/ImageFeatureKernels.h"
#include "logging/Logging.h"

#if QUINTREL_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace quintrel;

const BGRAImage& photograph() {
  static const BGRAImage image = [] {
    std::string error;
    auto loaded = BGRAImage::load(std::string(QUINTREL_TEST_DATA) + "/imagefeatures/chelsea.png", error);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(2);
    }
    return *loaded;
  }();
  return image;
}

// A 1920 × 1080 desktop: the photograph stretched as wallpaper, a menu bar, and three windows
// of text-like glyph rows, the kind of picture a screen capture gives.
const BGRAImage& screen() {
  static const BGRAImage image = [] {
    const BGRAImage& wallpaper = photograph();
    BGRAImage s;
    s.width = 1920;
    s.height = 1080;
    s.pixels.resize(1920 * 1080 * 4);
    const auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      std::uint8_t* p = &s.pixels[static_cast<std::size_t>((y * 1920 + x) * 4)];
      p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    };
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) {
        const int sx = x * wallpaper.width / 1920, sy = y * wallpaper.height / 1080;
        const std::uint8_t* p = &wallpaper.pixels[static_cast<std::size_t>((sy * wallpaper.width + sx) * 4)];
        put(x, y, p[2], p[1], p[0]);
      }
    }
    std::mt19937 random(7);
    const auto fill = [&](int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      for (int y = y0; y < y0 + h && y < 1080; ++y)
        for (int x = x0; x < x0 + w && x < 1920; ++x) put(x, y, r, g, b);
    };
    fill(0, 0, 1920, 28, 236, 236, 236);
    for (int x = 20; x < 900; x += 70 + static_cast<int>(random() % 40)) fill(x, 9, 40 + static_cast<int>(random() % 25), 10, 30, 30, 30);
    const int windows[][4] = {{120, 90, 900, 620}, {700, 300, 1000, 700}, {1300, 120, 560, 420}};
    for (const auto& w : windows) {
      fill(w[0] - 1, w[1] - 1, w[2] + 2, w[3] + 2, 120, 120, 120);
      fill(w[0], w[1], w[2], w[3], 255, 255, 255);
      fill(w[0], w[1], w[2], 30, 225, 225, 228);
      for (int i = 0; i < 3; ++i) fill(w[0] + 12 + 20 * i, w[1] + 9, 12, 12, static_cast<std::uint8_t>(200 - 60 * i), 90, 80);
      for (int line = w[1] + 50; line + 14 < w[1] + w[3]; line += 22) {
        int x = w[0] + 16;
        while (x < w[0] + w[2] - 40) {
          const int word = 3 + static_cast<int>(random() % 8);
          for (int c = 0; c < word && x < w[0] + w[2] - 20; ++c) {
            const int glyph = 5 + static_cast<int>(random() % 4);
            const int tall = random() % 3 == 0 ? 13 : 9;
            fill(x, line + 13 - tall, glyph, tall, 25, 25, 35);
            fill(x + 1, line + 13 - tall + 2, glyph - 2, tall - 4, 255, 255, 255);  // counters of letters
            x += glyph + 2;
          }
          x += 8;
        }
      }
    }
    return s;
  }();
  return image;
}

const BGRAImage& pictureFor(int which) { return which == 0 ? photograph() : screen(); }

// A logger with no destinations: the library's lines cost nothing.
struct Quiet {
  ManualRuntime runtime;
  Logging log{runtime};
};

std::size_t describeWithQuintrel(SIFT& sift, Texture& texture) {
  const auto descriptors = sift.getDescriptors(sift.findKeypoints(texture));
  std::size_t n = 0;
  for (const auto& list : descriptors) n += list.size();
  return n;
}

#if QUINTREL_WITH_OPENCV
cv::Mat bgraMat(const BGRAImage& image) {
  return cv::Mat(image.height, image.width, CV_8UC4, const_cast<std::uint8_t*>(image.pixels.data()));
}

std::size_t describeWithOpenCV(cv::Ptr<cv::SIFT>& sift, const cv::Mat& bgra) {
  cv::Mat grey;
  cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  sift->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
  return keypoints.size();
}
#endif

double peakResidentMB(const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    work();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    _exit(static_cast<int>(std::min<long>(usage.ru_maxrss / 1024, 250)));  // MB; capped by the exit status
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Measured once, before anything in this process starts threads.
const std::map<std::string, double>& peakMemory() {
  static const std::map<std::string, double> measured = [] {
    std::map<std::string, double> m;
    for (int which = 0; which < 2; ++which) {
      const std::string name = which == 0 ? "photo" : "screen";
      const BGRAImage& picture = pictureFor(which);
      m["baseline/" + name] = peakResidentMB([&] { benchmark::DoNotOptimize(picture.pixels.data()); });
      m["quintrel/" + name] = peakResidentMB([&] {
        Quiet quiet;
        auto device = ImageFeatureKernels::makeCpuDevice();
        SIFT sift(*device, SIFT::Configuration({picture.width, picture.height}), quiet.log);
        auto texture = picture.makeTexture(*device);
        describeWithQuintrel(sift, *texture);
      });
#if QUINTREL_WITH_OPENCV
      m["opencv/" + name] = peakResidentMB([&] {
        auto sift = cv::SIFT::create();
        describeWithOpenCV(sift, bgraMat(picture));
      });
#endif
    }
    return m;
  }();
  return measured;
}

void setMemoryCounters(benchmark::State& state, const std::string& library, int which) {
  const std::string name = which == 0 ? "photo" : "screen";
  state.counters["peakMB"] = peakMemory().at(library + "/" + name);
  state.counters["baselineMB"] = peakMemory().at("baseline/" + name);
}

void BM_Quintrel_KeypointsAndDescriptors(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  peakMemory();
  const BGRAImage& picture = pictureFor(which);
  Quiet quiet;
  auto device = ImageFeatureKernels::makeCpuDevice();
  SIFT sift(*device, SIFT::Configuration({picture.width, picture.height}), quiet.log);
  auto texture = picture.makeTexture(*device);
  // The object is built once per picture size and reused; one untimed run touches its memory
  // (the one-off cost is BM_Quintrel_WithSetUp).
  std::size_t descriptors = describeWithQuintrel(sift, *texture);
  sift.performanceIntervals.clear();
  for (auto _ : state) descriptors = describeWithQuintrel(sift, *texture);
  state.counters["descriptors"] = static_cast<double>(descriptors);
  // The library's named phases, mean wall milliseconds per run.
  for (const auto& [name, statistics] : sift.performanceIntervals.intervals()) {
    state.counters[name + "_ms"] = 1000.0 * statistics.totalSeconds / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  }
  setMemoryCounters(state, "quintrel", which);
  state.SetLabel(which == 0 ? "photo 451x300" : "screen 1920x1080");
}
BENCHMARK(BM_Quintrel_KeypointsAndDescriptors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same with the scale space and its lists built inside the loop, for a one-off picture.
void BM_Quintrel_WithSetUp(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  peakMemory();
  const BGRAImage& picture = pictureFor(which);
  Quiet quiet;
  auto device = ImageFeatureKernels::makeCpuDevice();
  for (auto _ : state) {
    SIFT sift(*device, SIFT::Configuration({picture.width, picture.height}), quiet.log);
    auto texture = picture.makeTexture(*device);
    benchmark::DoNotOptimize(describeWithQuintrel(sift, *texture));
  }
  state.SetLabel(which == 0 ? "photo 451x300" : "screen 1920x1080");
}
BENCHMARK(BM_Quintrel_WithSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

#if QUINTREL_WITH_OPENCV
void BM_OpenCV_KeypointsAndDescriptors(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  peakMemory();
  const BGRAImage& picture = pictureFor(which);
  auto sift = cv::SIFT::create();
  const cv::Mat bgra = bgraMat(picture);
  std::size_t keypoints = describeWithOpenCV(sift, bgra);  // warm-up, as for this library
  for (auto _ : state) keypoints = describeWithOpenCV(sift, bgra);
  state.counters["descriptors"] = static_cast<double>(keypoints);
  setMemoryCounters(state, "opencv", which);
  state.SetLabel(which == 0 ? "photo 451x300" : "screen 1920x1080");
}
BENCHMARK(BM_OpenCV_KeypointsAndDescriptors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
#endif

// Descriptors of the photograph and of a copy turned by 30° and shrunk to 3/4.
struct MatchingSets {
  std::vector<SIFTDescriptor> source, target;
};

const MatchingSets& matchingSets() {
  static const MatchingSets sets = [] {
    const BGRAImage& photo = photograph();
    BGRAImage turned = photo;
    const float cx = photo.width / 2.0f, cy = photo.height / 2.0f, c = std::cos(0.5236f), s = std::sin(0.5236f);
    for (int y = 0; y < photo.height; ++y) {
      for (int x = 0; x < photo.width; ++x) {
        const float dx = (x - cx) / 0.75f, dy = (y - cy) / 0.75f;
        const int sx = static_cast<int>(std::lround(c * dx + s * dy + cx)), sy = static_cast<int>(std::lround(-s * dx + c * dy + cy));
        for (int ch = 0; ch < 4; ++ch) {
          const bool inside = sx >= 0 && sy >= 0 && sx < photo.width && sy < photo.height;
          turned.pixels[static_cast<std::size_t>((y * photo.width + x) * 4 + ch)] =
              inside ? photo.pixels[static_cast<std::size_t>((sy * photo.width + sx) * 4 + ch)] : 128;
        }
      }
    }
    Quiet quiet;
    auto device = ImageFeatureKernels::makeCpuDevice();
    SIFT sift(*device, SIFT::Configuration({photo.width, photo.height}), quiet.log);
    MatchingSets result;
    const auto describe = [&](const BGRAImage& image, std::vector<SIFTDescriptor>& into) {
      auto texture = image.makeTexture(*device);
      for (const auto& list : sift.getDescriptors(sift.findKeypoints(*texture))) into.insert(into.end(), list.begin(), list.end());
    };
    describe(photo, result.source);
    describe(turned, result.target);
    return result;
  }();
  return sets;
}

void BM_Match_Exhaustive(benchmark::State& state) {
  peakMemory();
  const auto& sets = matchingSets();
  Quiet quiet;
  SIFTMatcher matcher(quiet.log);
  std::size_t found = 0;
  for (auto _ : state) found = matcher.correspondences(sets.source, sets.target, 1.0f, 0.8f).size();
  state.counters["correspondences"] = static_cast<double>(found);
  state.counters["pairs"] = static_cast<double>(sets.source.size() * sets.target.size());
}
BENCHMARK(BM_Match_Exhaustive)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_Match_Indexed(benchmark::State& state) {
  peakMemory();
  const auto& sets = matchingSets();
  Quiet quiet;
  SIFTMatcher matcher(quiet.log);
  std::size_t found = 0;
  for (auto _ : state) found = matcher.indexedCorrespondences(sets.source, sets.target, 255.0f, 0.8f).size();
  state.counters["correspondences"] = static_cast<double>(found);
}
BENCHMARK(BM_Match_Indexed)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
