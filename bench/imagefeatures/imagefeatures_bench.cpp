// Keypoints plus descriptors by this library (on every compute backend this machine has) and
// by OpenCV's SIFT on the same pictures (a photograph and a 1920 × 1080 screen), and indexed
// against exhaustive matching.
//
// Times: wall clock, and "CPU" is the CPU time of the whole process (every thread).
// BM_VersusOpenCV runs the two libraries alternately in one loop, so both see the same load
// on a shared machine, and reports the ratios of their median wall times and peak memory.
// Peak memory: each case runs once in a forked child before any timing, and the child's peak
// resident set is reported as `peakMB` (`baselineMB` is a child that only holds the picture);
// BM_PeakMemoryGrowth does the same on a 4000 × 3000 picture.
// BM_RotatedPair: repeatability and correct matches of both libraries on the photograph and
// a copy turned by 30° and shrunk to 3/4, with one matcher for both.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "imagefeatures/compute/Device.h"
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

// A 4000 × 3000 picture (the photograph stretched), for how memory grows with size.
const BGRAImage& large() {
  static const BGRAImage image = [] {
    const BGRAImage& photo = photograph();
    BGRAImage l;
    l.width = 4000;
    l.height = 3000;
    l.pixels.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) * 4);
    for (int y = 0; y < l.height; ++y) {
      for (int x = 0; x < l.width; ++x) {
        const std::uint8_t* p = &photo.pixels[static_cast<std::size_t>(((y * photo.height / l.height) * photo.width + x * photo.width / l.width) * 4)];
        std::copy(p, p + 4, &l.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width) + static_cast<std::size_t>(x)) * 4]);
      }
    }
    return l;
  }();
  return image;
}

// The compute backends of this library that this machine can run, by benchmark argument.
struct Backend {
  const char* name;
  std::unique_ptr<Device> (*make)();
};

const std::vector<Backend>& backends() {
  static const std::vector<Backend> list = [] {
    std::vector<Backend> b{{"cpu", [] { return std::unique_ptr<Device>(ImageFeatureKernels::makeCpuDevice()); }}};
    std::string error;
    if (ImageFeatureKernels::makeOpenCLDevice(error) != nullptr) {
      b.push_back({"opencl", [] {
                     std::string ignored;
                     return ImageFeatureKernels::makeOpenCLDevice(ignored);
                   }});
    } else {
      std::fprintf(stderr, "No OpenCL backend: %s\n", error.c_str());
    }
    return b;
  }();
  return list;
}

double peakResidentMB(const std::function<void()>& work);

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

double quintrelPeakMB(const BGRAImage& picture) {
  return peakResidentMB([&] {
    Quiet quiet;
    auto device = ImageFeatureKernels::makeCpuDevice();
    SIFT sift(*device, SIFT::Configuration({picture.width, picture.height}), quiet.log);
    auto texture = picture.makeTexture(*device);
    describeWithQuintrel(sift, *texture);
  });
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

double openCVPeakMB(const BGRAImage& picture) {
  return peakResidentMB([&] {
    auto sift = cv::SIFT::create();
    describeWithOpenCV(sift, bgraMat(picture));
  });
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
      m["quintrel/" + name] = quintrelPeakMB(picture);
#if QUINTREL_WITH_OPENCV
      m["opencv/" + name] = openCVPeakMB(picture);
#endif
    }
    m["baseline/large"] = peakResidentMB([&] { benchmark::DoNotOptimize(large().pixels.data()); });
    m["quintrel/large"] = quintrelPeakMB(large());
#if QUINTREL_WITH_OPENCV
    m["opencv/large"] = openCVPeakMB(large());
    // OpenCV's SIFT, as Debian builds it, runs slower for the rest of the process when its
    // first call comes while another thread exists. Its first call is made here, while this
    // process has no other thread, so every comparison meets it at its best (measured: 228
    // against 245 ms on the screen).
    auto warmUp = cv::SIFT::create();
    describeWithOpenCV(warmUp, bgraMat(pictureFor(1)));
#endif
    return m;
  }();
  return measured;
}

void setMemoryCounters(benchmark::State& state, const std::string& library, int which) {
  const std::string name = which == 0 ? "photo" : "screen";
  state.counters["peakMB"] = peakMemory().at(library + "/" + name);
  state.counters["baselineMB"] = peakMemory().at("baseline/" + name);
}

// Arguments: the picture (0 photograph, 1 screen) and the backend (index into backends()).
void BM_Quintrel_KeypointsAndDescriptors(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const auto backend = static_cast<std::size_t>(state.range(1));
  peakMemory();
  if (backend >= backends().size()) {
    state.SkipWithError("this backend has no platform on this machine");
    return;
  }
  const BGRAImage& picture = pictureFor(which);
  Quiet quiet;
  auto device = backends()[backend].make();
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
  if (backend == 0) setMemoryCounters(state, "quintrel", which);
  state.SetLabel(std::string(which == 0 ? "photo 451x300 " : "screen 1920x1080 ") + backends()[backend].name + " (" +
                 device->name() + ")");
}
BENCHMARK(BM_Quintrel_KeypointsAndDescriptors)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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

#if QUINTREL_WITH_OPENCV
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both libraries on the screen picture, alternately in one loop; ratios this library / OpenCV.
// Argument: the backend of this library.
//
// On the CPU backend this library's object lives only for its own turn: while a CPU object
// with its scale space (about 400 MB) is kept, OpenCV's SIFT (as Debian builds it) takes
// about 330 ms on the screen instead of 230, which would flatter this library by that much
// (measured; keeping only the device and its idle workers costs OpenCV nothing, and why the
// kept memory does is not known). The OpenCL object is kept for the whole loop (its kernels
// are built for the device once); beside it OpenCV measured 232 to 240 ms, so that ratio may
// flatter this library by a few percent.
void BM_VersusOpenCV(benchmark::State& state) {
  const auto backend = static_cast<std::size_t>(state.range(0));
  peakMemory();
  if (backend >= backends().size()) {
    state.SkipWithError("this backend has no platform on this machine");
    return;
  }
  const BGRAImage& picture = screen();
  Quiet quiet;
  auto openCV = cv::SIFT::create();
  const cv::Mat bgra = bgraMat(picture);
  const auto seconds = [](const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  struct Setup {
    std::unique_ptr<Device> device;
    std::unique_ptr<SIFT> sift;
    std::unique_ptr<Texture> texture;
  };
  const auto setUp = [&] {
    Setup setup;
    setup.device = backends()[backend].make();
    setup.sift = std::make_unique<SIFT>(*setup.device, SIFT::Configuration({picture.width, picture.height}), quiet.log);
    setup.texture = picture.makeTexture(*setup.device);
    return setup;
  };
  std::optional<Setup> kept;
  if (std::string(backends()[backend].name) != "cpu") kept = setUp();
  // One turn of this library: on the CPU set up anew, so every thread is gone again after it.
  const auto ourTurn = [&] {
    std::optional<Setup> own;
    if (!kept) own = setUp();
    Setup& setup = kept ? *kept : *own;
    return seconds([&] { benchmark::DoNotOptimize(describeWithQuintrel(*setup.sift, *setup.texture)); });
  };
  ourTurn();
  describeWithOpenCV(openCV, bgra);
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(ourTurn());
    theirs.push_back(seconds([&] { benchmark::DoNotOptimize(describeWithOpenCV(openCV, bgra)); }));
  }
  state.counters["quintrel_ms"] = 1000 * median(ours);
  state.counters["opencv_ms"] = 1000 * median(theirs);
  state.counters["wallRatio"] = median(ours) / median(theirs);
  state.counters["peakRatio"] = peakMemory().at("quintrel/screen") / peakMemory().at("opencv/screen");
  state.SetLabel(std::string("screen 1920x1080 ") + backends()[backend].name + "; wall and peak memory / OpenCV's");
}
BENCHMARK(BM_VersusOpenCV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(12)->UseRealTime();

// Peak memory at 1920 × 1080 and 4000 × 3000: growth is the large picture's peak over the
// screen's, for each library.
void BM_PeakMemoryGrowth(benchmark::State& state) {
  const auto& m = peakMemory();
  for (auto _ : state) benchmark::DoNotOptimize(m.size());
  state.counters["quintrel_12MP_MB"] = m.at("quintrel/large");
  state.counters["opencv_12MP_MB"] = m.at("opencv/large");
  state.counters["baseline_12MP_MB"] = m.at("baseline/large");
  state.counters["quintrel_growth"] = m.at("quintrel/large") / m.at("quintrel/screen");
  state.counters["opencv_growth"] = m.at("opencv/large") / m.at("opencv/screen");
  state.counters["peakRatio_12MP"] = m.at("quintrel/large") / m.at("opencv/large");
}
BENCHMARK(BM_PeakMemoryGrowth)->Iterations(1);
#endif

// The photograph turned by 30° and shrunk to 3/4 about its centre, nearest sample.
const BGRAImage& turnedPhotograph() {
  static const BGRAImage turned = [] {
    const BGRAImage& photo = photograph();
    BGRAImage t = photo;
    const float cx = photo.width / 2.0f, cy = photo.height / 2.0f, c = std::cos(0.5236f), s = std::sin(0.5236f);
    for (int y = 0; y < photo.height; ++y) {
      for (int x = 0; x < photo.width; ++x) {
        const float dx = (x - cx) / 0.75f, dy = (y - cy) / 0.75f;
        const int sx = static_cast<int>(std::lround(c * dx + s * dy + cx)), sy = static_cast<int>(std::lround(-s * dx + c * dy + cy));
        for (int ch = 0; ch < 4; ++ch) {
          const bool inside = sx >= 0 && sy >= 0 && sx < photo.width && sy < photo.height;
          t.pixels[static_cast<std::size_t>((y * photo.width + x) * 4 + ch)] =
              inside ? photo.pixels[static_cast<std::size_t>((sy * photo.width + sx) * 4 + ch)] : 128;
        }
      }
    }
    return t;
  }();
  return turned;
}

// Where the turn puts a point of the photograph.
std::pair<float, float> turnedPosition(float x, float y) {
  const BGRAImage& photo = photograph();
  const float cx = photo.width / 2.0f, cy = photo.height / 2.0f, c = std::cos(0.5236f), s = std::sin(0.5236f);
  const float dx = x - cx, dy = y - cy;
  return {0.75f * (c * dx - s * dy) + cx, 0.75f * (s * dx + c * dy) + cy};
}

// One library's features in a form both share: position, scale (any fixed multiple of σ)
// and the 128 features.
struct Feature {
  float x, y, scale;
  std::vector<float> descriptor;
};

struct PairScore {
  double repeatability = 0;  // share of visible source keypoints found again
  double matches = 0;        // ratio-test matches
  double correct = 0;        // of them, within 3 pixels of where the turn puts their source
};

PairScore scorePair(const std::vector<Feature>& source, const std::vector<Feature>& target) {
  const BGRAImage& photo = photograph();
  PairScore score;
  // Repeatability over distinct keypoints (a keypoint with several orientations counts once):
  // found again within 2 pixels at 3/4 of its scale (± 1/4).
  int visible = 0, repeated = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const Feature& f = source[i];
    if (i > 0 && source[i - 1].x == f.x && source[i - 1].y == f.y && source[i - 1].scale == f.scale) continue;
    const auto [px, py] = turnedPosition(f.x, f.y);
    if (px < 20 || py < 20 || px > photo.width - 20 || py > photo.height - 20) continue;
    ++visible;
    repeated += std::any_of(target.begin(), target.end(), [&](const Feature& t) {
      return std::hypot(t.x - px, t.y - py) < 2 && std::fabs(t.scale / f.scale - 0.75f) < 0.25f;
    });
  }
  score.repeatability = visible > 0 ? static_cast<double>(repeated) / visible : 0;
  // Nearest neighbour by Euclidean distance, kept when it is nearer than 0.8 times the second.
  for (const Feature& f : source) {
    float best = 1e30f, second = 1e30f;
    const Feature* nearest = nullptr;
    for (const Feature& t : target) {
      float d = 0;
      for (std::size_t k = 0; k < 128; ++k) d += (f.descriptor[k] - t.descriptor[k]) * (f.descriptor[k] - t.descriptor[k]);
      if (d < best) {
        second = best;
        best = d;
        nearest = &t;
      } else if (d < second) {
        second = d;
      }
    }
    if (nearest == nullptr || !(std::sqrt(best) < 0.8f * std::sqrt(second))) continue;
    ++score.matches;
    const auto [px, py] = turnedPosition(f.x, f.y);
    score.correct += std::hypot(nearest->x - px, nearest->y - py) < 3;
  }
  return score;
}

std::vector<Feature> quintrelFeatures(const BGRAImage& image) {
  Quiet quiet;
  auto device = ImageFeatureKernels::makeCpuDevice();
  SIFT sift(*device, SIFT::Configuration({image.width, image.height}), quiet.log);
  auto texture = image.makeTexture(*device);
  std::vector<Feature> features;
  for (const auto& list : sift.getDescriptors(sift.findKeypoints(*texture))) {
    for (const SIFTDescriptor& d : list) {
      Feature f{d.keypoint.absoluteCoordinate.first, d.keypoint.absoluteCoordinate.second, d.keypoint.sigma, {}};
      for (const int v : d.features.components) f.descriptor.push_back(static_cast<float>(v));
      features.push_back(std::move(f));
    }
  }
  return features;
}

#if QUINTREL_WITH_OPENCV
std::vector<Feature> openCVFeatures(const BGRAImage& image) {
  auto sift = cv::SIFT::create();
  cv::Mat grey;
  cv::cvtColor(bgraMat(image), grey, cv::COLOR_BGRA2GRAY);
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  sift->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
  std::vector<Feature> features;
  for (std::size_t i = 0; i < keypoints.size(); ++i) {
    const float* row = descriptors.ptr<float>(static_cast<int>(i));
    features.push_back({keypoints[i].pt.x, keypoints[i].pt.y, keypoints[i].size, std::vector<float>(row, row + 128)});
  }
  return features;
}
#endif

void BM_RotatedPair(benchmark::State& state) {
  peakMemory();
  PairScore ours, theirs;
  for (auto _ : state) {
    ours = scorePair(quintrelFeatures(photograph()), quintrelFeatures(turnedPhotograph()));
#if QUINTREL_WITH_OPENCV
    theirs = scorePair(openCVFeatures(photograph()), openCVFeatures(turnedPhotograph()));
#endif
  }
  state.counters["quintrel_repeatability"] = ours.repeatability;
  state.counters["quintrel_correct"] = ours.correct;
  state.counters["quintrel_precision"] = ours.matches > 0 ? ours.correct / ours.matches : 0;
#if QUINTREL_WITH_OPENCV
  state.counters["opencv_repeatability"] = theirs.repeatability;
  state.counters["opencv_correct"] = theirs.correct;
  state.counters["opencv_precision"] = theirs.matches > 0 ? theirs.correct / theirs.matches : 0;
#endif
  state.SetLabel("photograph against itself turned 30 degrees and shrunk to 3/4");
}
BENCHMARK(BM_RotatedPair)->Iterations(1)->Unit(benchmark::kMillisecond);

// Descriptors of the photograph and of a copy turned by 30° and shrunk to 3/4.
struct MatchingSets {
  std::vector<SIFTDescriptor> source, target;
};

const MatchingSets& matchingSets() {
  static const MatchingSets sets = [] {
    const BGRAImage& photo = photograph();
    const BGRAImage& turned = turnedPhotograph();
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
