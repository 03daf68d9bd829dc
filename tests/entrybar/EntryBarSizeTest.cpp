/*
 * Checks the sizes the bar works out from its options, the main screen and the number of matches,
 * and the layout and titles it hands to its views. Width is settled when the bar is shown, height
 * changes again with list reloads, and both must agree between panel and content. Options with
 * impossible sizes must stop the program while the bar is being made.
 */
#include "EntryBarTestSupport.h"

namespace quintrel::testing {
namespace {

// The expected width is the larger of width and screenWidth * relativeWidth, cut to screenWidth -
// 100. For a 1000 wide screen and 0.95, the larger of 400 and 950 is 950, which is cut to 900.
struct WidthCase {
  double screenWidth;
  double width;
  double relativeWidth;
  double expected;
};

TEST(EntryBarSize, WidthFollowsTheOptionsAndTheMainScreen) {
  const WidthCase cases[] = {
      {1440, 400, 0, 400},    // plain
      {1200, 1300, 0, 1100},  // never closer than 100 to the screen's width
      {2560, 400, 0.5, 1280},  // at least half the screen
      {1000, 400, 0.2, 400},   // the fraction is only a minimum
      {1000, 400, 0.95, 900},  // and is clipped like the rest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screenWidth << " " << c.width << " " << c.relativeWidth);
    EntryBarHarness h;
    h.sim.screens.setMainScreen(screen("s", 0, c.screenWidth, 900));
    h.make([&](EntryBarOptions& o) {
      o.width = c.width;
      o.relativeWidth = c.relativeWidth;
    });
    h.showAndSettle();  // shown: width computed, list reloaded, panel resized
    EXPECT_DOUBLE_EQ(h.sim.panel.frame().width(), c.expected);
    EXPECT_DOUBLE_EQ(h.sim.content.contentSize().width, c.expected);
  }
}

// With no screen to measure, neither the fraction nor the limit of 100 below the screen's width
// applies, and the bar still opens.
TEST_F(EntryBarTest, WithoutAMainScreenTheWidthIsTheOptionsWidth) {
  sim.screens.setMainScreen(std::nullopt);
  make([](EntryBarOptions& o) { o.width = 1300; o.relativeWidth = 0.5; });
  showAndSettle();
  EXPECT_DOUBLE_EQ(sim.panel.frame().width(), 1300);
  EXPECT_TRUE(bar->isOpen());
}

// The expected height is 44 for the bare bar, plus 16 and the shown rows once there is at least
// one match. Ten matches with six shown at 20 give 44 + 120 + 16 = 180; three at 30 give 150.
struct HeightCase {
  int matches;
  int matchesShown;
  double rowHeight;
  double expectedHeight;
  // Needed only when there are more matches than shown rows, so six of six has none.
  bool scroller;
  double spacing;
};

TEST(EntryBarSize, HeightGrowsWithTheShownRowsAndKeepsTheTopEdge) {
  const HeightCase cases[] = {
      {10, 6, 20, 44 + 120 + 16, true, 5},
      {6, 6, 20, 44 + 120 + 16, false, 5},
      {3, 6, 30, 44 + 90 + 16, false, 5},
      {0, 6, 20, 44, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.matches << " of " << c.matchesShown);
    EntryBarHarness h;
    h.make([&](EntryBarOptions& o) {
      o.matchesShown = c.matchesShown;
      o.rowHeight = c.rowHeight;
    });
    h.showAndSettle();
    // Y grows upwards, so keeping this edge means the origin must drop by as much as the height
    // grows: 136 when the bar goes from 44 to 180.
    const double top = h.sim.panel.frame().maxY();
    h.bar->setMatches(numbers(c.matches));
    h.runtime.advance(Duration(0.2));
    EXPECT_DOUBLE_EQ(h.sim.panel.frame().height(), c.expectedHeight);
    EXPECT_DOUBLE_EQ(h.sim.content.contentSize().height, c.expectedHeight);
    EXPECT_DOUBLE_EQ(h.sim.panel.frame().maxY(), top);
    EXPECT_EQ(h.sim.list.hasVerticalScroller(), c.scroller);
    EXPECT_DOUBLE_EQ(h.sim.content.stackSpacing(), c.spacing);
    // Growing downwards is the bar's own move, not the user's.
    EXPECT_THAT(h.delegate.take(), ::testing::Not(::testing::Contains("entryBarMoved")));
  }
}

TEST_F(EntryBarTest, LayoutIsBuiltOnceFromTheOptions) {
  make([](EntryBarOptions& o) {
    o.radius = 9;
    o.matchesShown = 0;
    o.matchesListFirstResponder = false;
    o.buttonImage = EntryBarImage{"edit-find", "Search"};
    o.searchStackSpacing = 6;
  });
  bar->show();
  bar->close();
  bar->show();
  ASSERT_TRUE(sim.content.layout());
  const EntryBarLayout& layout = *sim.content.layout();
  // The second show must reuse the content built by the first.
  EXPECT_EQ(sim.content.builds(), 1);
  // The border's radius is one more than the radius option, here 9 + 1, while the background takes
  // the option as it is.
  EXPECT_DOUBLE_EQ(layout.borderCornerRadius, 10);
  EXPECT_DOUBLE_EQ(layout.backgroundCornerRadius, 9);
  EXPECT_EQ(layout.size, (EntryBarSize{400, 44}));
  EXPECT_FALSE(layout.showsMatchesList);
  EXPECT_FALSE(layout.matchesListTakesFocus);
  // The button is there because an image was given; the image's second text becomes its tooltip.
  EXPECT_TRUE(layout.showsSearchButton);
  EXPECT_DOUBLE_EQ(layout.searchRowSpacing, 6);
  EXPECT_EQ(sim.button.toolTip(), "Search");
}

TEST_F(EntryBarTest, TitleAndAutosaveNameComeFromTheOptions) {
  make();
  EXPECT_EQ(sim.panel.title(), "Search");
  EXPECT_EQ(sim.panel.autosaveName(), "EntryBarWindow");

  SimEntryBarViews other;
  EntryBarOptions options;
  options.windowTitle = "Seek";
  options.persistPosition = false;
  EntryBar titled(options, runtime, other.views());
  EXPECT_EQ(other.panel.title(), "Seek");
  // An empty autosave name goes with persistPosition being off. Making a bar does not show it, as
  // the last two checks confirm.
  EXPECT_EQ(other.panel.autosaveName(), "");
  EXPECT_FALSE(titled.isOpen());
  EXPECT_FALSE(other.panel.isVisible());
}

}  // namespace
}  // namespace quintrel::testing

namespace quintrel::testing {
namespace {

TEST(EntryBarOptionsDeathTest, ImpossibleSizesStopAtOnce) {
  const std::pair<const char*, std::function<void(EntryBarOptions&)>> cases[] = {
      {"width must be positive", [](EntryBarOptions& o) { o.width = 0; }},
      {"sizes must be finite", [](EntryBarOptions& o) { o.rowHeight = -20; }},
      {"matchesShown cannot be negative", [](EntryBarOptions& o) { o.matchesShown = -1; }},
  };
  for (const auto& [message, configure] : cases) {
    // EXPECT_DEATH runs the block in a child process and matches the message against its error
    // output, so the abort does not end the test run. The bar is only made, not shown: the options
    // are checked that early.
    EXPECT_DEATH(
        {
          EntryBarHarness h;
          h.make(configure);
        },
        message);
  }
}

}  // namespace
}  // namespace quintrel::testing
