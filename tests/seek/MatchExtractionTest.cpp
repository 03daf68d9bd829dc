#include "seek/MatchExtraction.h"

#include <gtest/gtest.h>

#include "backends/sim/SimTextRecognizer.h"

namespace quintrel {
namespace {

TextObservation line(std::string text, Rect box) { return SimTextRecognizer::observation(std::move(text), box); }

TEST(MatchExtraction, FindsTheFirstOccurrenceAndCoversOnlyTheMatchedPart) {
  // 'Tab Label' spread over x 0.1...1.0 (0.1 per character) of a 1000 x 500 screen.
  const std::vector<TextObservation> lines = {line("Tab Label", Rect(0.1, 0.2, 0.9, 0.04)),
                                              line("Save", Rect(0.5, 0.5, 0.2, 0.1)),
                                              line("nothing here", Rect(0, 0, 1, 1)),
                                              TextObservation{}};
  const Rect screen(0, 0, 1000.9, 500.9);  // sizes are truncated to whole points
  struct Case {
    std::string query;
    std::vector<TextMatch> matches;
  };
  const std::vector<Case> cases = {
      {"ab", {TextMatch{"Tab Label", Rect(200, 100, 200, 20)}}},  // the 'ab' of 'Tab', once
      {"SAVE", {TextMatch{"Save", Rect(500, 250, 200, 50)}}},
      {"a", {TextMatch{"Tab Label", Rect(200, 100, 100, 20)}, TextMatch{"Save", Rect(550, 250, 50, 50)}}},
      {"missing", {}},
  };
  for (const Case& c : cases) {
    auto found = extractMatches(lines, c.query, std::nullopt, screen, Point{});
    ASSERT_EQ(found.size(), c.matches.size()) << c.query;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].text, c.matches[i].text);
      EXPECT_NEAR(found[i].rect.x(), c.matches[i].rect.x(), 1e-9) << c.query;
      EXPECT_NEAR(found[i].rect.y(), c.matches[i].rect.y(), 1e-9) << c.query;
      EXPECT_NEAR(found[i].rect.width(), c.matches[i].rect.width(), 1e-9) << c.query;
      EXPECT_NEAR(found[i].rect.height(), c.matches[i].rect.height(), 1e-9) << c.query;
    }
  }
}

TEST(MatchExtraction, WindowOffsetMovesTheScaledBox) {
  auto found = extractMatches({line("x", Rect(0.5, 0.5, 0.1, 0.1))}, "x", std::nullopt, Rect(7, 9, 400, 200),
                              Point{100, 50});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rect, Rect(300, 150, 40, 20));
}

TEST(MatchExtraction, ExclusionTestsTheMatchOriginOnly) {
  // On a 1000 x 1000 screen the entry bar covers (100, 100)-(190, 200).
  const Rect bar(100, 100, 90, 100);
  const std::vector<TextObservation> lines = {
      line("alpha", Rect(0.1, 0.1, 0.1, 0.1)),    // origin on the bar's corner: dropped
      line("alpha", Rect(0.05, 0.05, 0.1, 0.1)),  // origin outside, rectangle overlapping: kept
      line("alpha", Rect(0.19, 0.1, 0.1, 0.1)),   // origin on the bar's open right edge: kept
  };
  auto found = extractMatches(lines, "alpha", bar, Rect(0, 0, 1000, 1000), Point{});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].rect.origin, (Point{50, 50}));
  EXPECT_EQ(found[1].rect.origin, (Point{190, 100}));
}

}  // namespace
}  // namespace quintrel
