// Large pictures are read in strips: every line once, whole, where it is; the front window
// and the pointer first; unchanged strips from what was read before.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>

#include "seek/TextRecognition.h"
#include "seek/TilePlan.h"

namespace quintrel {
namespace {

// Reads dark rectangles on a light picture as lines named after their width ("w120"); a
// rectangle cut by the picture's top or bottom edge reads as "cut", as a real recogniser reads
// half a line as something else.
class BlockReader : public TextRecognizer {
 public:
  RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest&) override {
    {
      std::lock_guard lock(mutex_);
      ++performed_;
    }
    std::vector<TextObservation> lines;
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()));
    auto dark = [&](int x, int y) { return image.at(x, y).r < 128; };
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!dark(x, y) || seen[static_cast<std::size_t>(y * image.width() + x)]) continue;
        int w = 0, h = 0;
        while (x + w < image.width() && dark(x + w, y)) ++w;
        while (y + h < image.height() && dark(x, y + h)) ++h;
        for (int yy = y; yy < y + h; ++yy) {
          for (int xx = x; xx < x + w; ++xx) seen[static_cast<std::size_t>(yy * image.width() + xx)] = true;
        }
        const bool cut = y == 0 || y + h == image.height();
        const double W = image.width(), H = image.height();
        lines.push_back(SimTextRecognizerLine(cut ? "cut" : "w" + std::to_string(w),
                                              Rect(x / W, (H - y - h) / H, w / W, h / H)));
      }
    }
    return RecognitionOutcome{std::nullopt, std::move(lines)};
  }
  bool supportsAutomaticLanguageDetection() const override { return false; }
  int performed() {
    std::lock_guard lock(mutex_);
    return performed_;
  }

 private:
  struct Line : RecognizedText {
    Line(std::string t, Rect b) : text(std::move(t)), box(b) {}
    const std::string& string() const override { return text; }
    std::optional<Rect> boundingBox(std::size_t, std::size_t) const override { return box; }
    std::string text;
    Rect box;
  };
  static TextObservation SimTextRecognizerLine(std::string text, Rect box) {
    return TextObservation{std::make_shared<Line>(std::move(text), box)};
  }
  std::mutex mutex_;
  int performed_ = 0;
};

struct Recorder : TextRecognitionDelegate {
  void textRecognized(const RecognitionResult& result) override { results.push_back(result); }
  std::vector<RecognitionResult> results;
};

void paint(BgraImage& image, const Rect& r) {
  for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
    for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) image.at(x, y) = Bgra{0, 0, 0, 255};
  }
}

// Lines of a 1920 x 1080 screen, top-left pixels; several straddle strip edges.
const std::vector<Rect> kBlocks = {Rect(40, 145, 300, 20),  Rect(500, 300, 310, 18), Rect(900, 455, 120, 16),
                                   Rect(450, 610, 420, 22), Rect(100, 765, 130, 30), Rect(1500, 920, 140, 12),
                                   Rect(60, 1000, 150, 20), Rect(1300, 220, 160, 14)};

struct StripTest : ::testing::Test {
  StripTest() {
    recognition.setTextRecognitionDelegate(&recorder);
    for (const Rect& r : kBlocks) paint(*picture, r);
  }
  // Each line read, by name, with its box in top-left pixels.
  std::multimap<std::string, Rect> read(std::size_t from = 0, CaptureFilterType filter = CaptureFilterType::basic) {
    std::multimap<std::string, Rect> lines;
    for (std::size_t i = from; i < recorder.results.size(); ++i) {
      if (recorder.results[i].filter != filter) continue;
      for (const TextObservation& o : recorder.results[i].observations) {
        const Rect n = *o.topCandidate->boundingBox(0, 1);
        lines.emplace(o.topCandidate->string(),
                      Rect(std::round(n.x() * 1920), std::round((1 - n.maxY()) * 1080), std::round(n.width() * 1920),
                           std::round(n.height() * 1080)));
      }
    }
    return lines;
  }
  std::multimap<std::string, Rect> expected() {
    std::multimap<std::string, Rect> lines;
    for (const Rect& r : kBlocks) lines.emplace("w" + std::to_string(static_cast<int>(r.width())), r);
    return lines;
  }

  ManualRuntime runtime;
  Logging log{runtime};
  BlockReader reader;
  TextRecognition recognition{runtime, reader, log};
  Recorder recorder;
  Screen screen{1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080), 1.0, std::int64_t{1}};
  std::shared_ptr<BgraImage> picture = std::make_shared<BgraImage>(1920, 1080, Bgra{255, 255, 255, 255});
};

TEST(TilePlanTest, StripsCoverThePictureOnceFrontWindowAndPointerFirst) {
  struct Case {
    const char* name;
    std::optional<Rect> focus;
    std::optional<Point> pointer;
    std::size_t tiles;
    std::size_t front = 0;  // the front window's strips, which come first
    int parallel = 1;       // strips read at once
  };
  const Case cases[] = {
      {"small picture is read whole", std::nullopt, std::nullopt, 1},
      {"no focus", std::nullopt, std::nullopt, 7},
      {"focus in the middle", Rect(400.5, 200, 800, 500), Point{1800, 150}, 4 + 2 + 3 + 4 + 4, 4},
      {"focus off the picture", Rect(3000, 0, 100, 100), Point{10, 1070}, 7},
      {"focus is the picture", Rect(-10, -10, 2000, 2000), std::nullopt, 7},
      // Three strips' worth of front window on two readers: four strips, two rounds.
      {"front window balanced for two", Rect(0, 386, 1920, 324), Point{960, 500}, 4 + 3 + 3, 4, 2},
      {"front window balanced for three", Rect(0, 386, 1920, 324), Point{960, 500}, 3 + 3 + 3, 3, 3},
      // Readers to spare: one strip each, down to two lines (324 / 48 rows: six).
      {"front window on a wide machine", Rect(0, 386, 1920, 324), Point{960, 500}, 6 + 3 + 3, 6, 15},
      {"front window too low to cut", Rect(0, 500, 1920, 60), Point{960, 530}, 1 + 4 + 4, 1, 2},
  };
  // A blank screen is cut between rows of one colour; where no row is one colour (a photograph,
  // here dots in every row) the strips overlap.
  for (const bool blank : {true, false}) {
    for (const Case& c : cases) {
      const int height = c.tiles == 1 ? 200 : 1080;
      BgraImage picture(1920, height, Bgra{250, 250, 250, 255});
      for (int y = 0; !blank && y < height; ++y) {
        for (int x = y % 97; x < 1920; x += 97) picture.at(x, y) = Bgra{0, 0, 0, 255};
      }
      const auto tiles = TilePlan::make(picture, c.focus, c.pointer, c.parallel);
      ASSERT_EQ(tiles.size(), c.tiles) << c.name;
      double area = 0;
      for (std::size_t i = 0; i < tiles.size(); ++i) {
        area += tiles[i].owned.width() * tiles[i].owned.height();
        EXPECT_TRUE(tiles[i].read.contains(tiles[i].owned)) << c.name;
        const double extra = tiles[i].read.height() - tiles[i].owned.height();
        if (blank) {
          EXPECT_LE(extra, 2 * TilePlan::kPad) << c.name;
        }
        const bool readWhole = c.tiles == 1 || (c.front == 1 && i == 0);  // no neighbour, no margin
        if (!blank && !readWhole) {
          EXPECT_GE(extra, TilePlan::kMargin) << c.name;
        }
        EXPECT_LE(extra, 2 * TilePlan::kMargin) << c.name;
        for (std::size_t j = i + 1; j < tiles.size(); ++j) EXPECT_FALSE(tiles[i].owned.intersects(tiles[j].owned)) << c.name;
        if (c.front > 0) {
          const Rect window = c.focus->intersection(Rect(0, 0, 1920, height));
          const Rect snapped(std::floor(window.minX()), window.minY(), std::ceil(window.maxX()) - std::floor(window.minX()),
                             window.height());
          EXPECT_EQ(snapped.contains(tiles[i].owned), i < c.front) << c.name << " tile " << i;
        }
      }
      EXPECT_EQ(area, 1920.0 * height) << c.name;  // every pixel owned once
      if (c.front > 0 && c.focus->contains(*c.pointer)) {
        EXPECT_TRUE(tiles[0].owned.contains(*c.pointer)) << c.name;  // the window's strip under the pointer
      }
      if (c.focus && c.tiles == 17) {
        // The window (x 400 to 1201 in whole pixels) first, nearest the pointer first; then
        // the rest, nearest the pointer first.
        EXPECT_EQ(tiles[0].owned.minY(), 200);
        EXPECT_TRUE(tiles[4].owned.contains(*c.pointer));
      }
      if (c.pointer && c.tiles == 7) {
        EXPECT_TRUE(tiles[0].owned.contains(*c.pointer)) << c.name;
      }
    }
  }
}

TEST_F(StripTest, EveryLineIsReadOnceWholeAndInItsPlace) {
  // On a cream background each strip is read through both filters.
  auto cream = std::make_shared<BgraImage>(1920, 1080, Bgra{230, 245, 255, 255});
  for (const Rect& r : kBlocks) paint(*cream, r);
  for (auto [background, focus] : {std::pair{picture, std::optional<Rect>()},
                                   std::pair{picture, std::optional<Rect>(Rect(400, 200, 800, 500))},
                                   std::pair{cream, std::optional<Rect>(Rect(400, 200, 800, 500))}}) {
    const std::size_t from = recorder.results.size();
    ScreenShot shot{background, screen, std::nullopt, focus, Point{1000, 600}};
    recognition.recognize(shot);
    runtime.runUntilIdle();
    EXPECT_EQ(read(from, CaptureFilterType::basic), expected());
    EXPECT_EQ(read(from, CaptureFilterType::blueOnBlack), expected());
    // Every strip of both passes arrives on its own, of one capture.
    const auto& first = recorder.results[from];
    EXPECT_EQ(recorder.results.size() - from, 2 * first.tiles);
    for (std::size_t i = from; i < recorder.results.size(); ++i) EXPECT_EQ(recorder.results[i].capture, first.capture);
  }
}

TEST_F(StripTest, OnlyTheStripsThatChangedAreReadAgain) {
  recognition.recognize(ScreenShot{picture, screen, std::nullopt, std::nullopt, std::nullopt});
  runtime.runUntilIdle();
  const int firstRead = reader.performed();
  EXPECT_EQ(firstRead, 7);  // 7 strips, each grey, so read once for both passes

  const std::size_t from = recorder.results.size();
  recognition.recognize(ScreenShot{picture, screen, std::nullopt, std::nullopt, std::nullopt});
  runtime.runUntilIdle();
  EXPECT_EQ(reader.performed(), firstRead);
  EXPECT_EQ(read(from), expected());

  // A new line in the middle of the fourth strip.
  auto changed = std::make_shared<BgraImage>(*picture);
  paint(*changed, Rect(1200, 520, 90, 14));
  const std::size_t again = recorder.results.size();
  recognition.recognize(ScreenShot{changed, screen, std::nullopt, std::nullopt, std::nullopt});
  runtime.runUntilIdle();
  EXPECT_EQ(reader.performed(), firstRead + 1);
  auto lines = expected();
  lines.emplace("w90", Rect(1200, 520, 90, 14));
  EXPECT_EQ(read(again), lines);
}

}  // namespace
}  // namespace quintrel
