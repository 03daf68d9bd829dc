/*
 * Follows matches from setMatches to the rows on screen. The bar stores the matches at once but
 * reloads the list later, throttled on the virtual clock, and the reload then selects a row and
 * scrolls to it. Tests therefore advance the time by 0.2 before they look at the rows or the
 * selection.
 */
#include "EntryBarTestSupport.h"

namespace quintrel::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(EntryBarTest, ListReloadsAreThrottledToOnePerInterval) {
  make();
  showAndSettle();
  auto& controller = bar->windowController()->viewController();

  // Long after the last reload, one goes to the main queue at once (not in place).
  const int reloads = sim.list.reloads();
  bar->setMatches(numbers(1));
  EXPECT_EQ(sim.list.reloads(), reloads);
  runtime.runUntilIdle();
  EXPECT_EQ(sim.list.reloads(), reloads + 1);
  EXPECT_EQ(controller.lastReloadMatches(), runtime.clock().now());

  // Soon after, it waits a full interval; a newer request replaces the waiting one.
  runtime.advance(Duration(0.05));
  bar->setMatches(numbers(2));
  ASSERT_TRUE(controller.reloadMatchesWorkItem());
  runtime.advance(Duration(0.05));
  bar->setMatches(numbers(3));
  // Counting from the first reload, the requests came at 0.05 and 0.10. The second restarts the
  // wait, so nothing has run at 0.19 and the reload is there at 0.21; the replaced request would
  // have run at about 0.15.
  runtime.advance(Duration(0.09));
  EXPECT_EQ(sim.list.reloads(), reloads + 1);
  runtime.advance(Duration(0.02));
  EXPECT_EQ(sim.list.reloads(), reloads + 2);
  EXPECT_EQ(sim.list.rowCount(), 3u);
  EXPECT_FALSE(controller.reloadMatchesWorkItem());
}

TEST_F(EntryBarTest, ReloadSelectsTheFirstRowOrTheHighlightedOne) {
  struct Case {
    bool highlightFirst;
    std::optional<int> highlight;
    int expected;
  };
  // highlightFirst wins over a requested row, so asking for 3 still gives 0. A request outside the
  // five rows, such as 9, selects nothing.
  const Case cases[] = {{true, 3, 0}, {false, 3, 3}, {false, std::nullopt, -1}, {false, 9, -1}};
  for (const auto& c : cases) {
    EntryBarHarness h;
    h.make([&](EntryBarOptions& o) { o.highlightFirst = c.highlightFirst; });
    h.showAndSettle();
    h.bar->setMatches(numbers(5), c.highlight);
    h.runtime.advance(Duration(0.2));
    EXPECT_EQ(h.bar->selectedRow(), c.expected);
    if (c.expected >= 0) {
      EXPECT_EQ(h.sim.list.scrolledTo(), static_cast<std::size_t>(c.expected));
    }
  }
}

TEST_F(EntryBarTest, ShrinkingTheListKeepsTheHighlightAskedFor) {
  make([](EntryBarOptions& o) { o.highlightFirst = false; });
  showAndSettle();
  bar->setMatches(numbers(5), 4);
  runtime.advance(Duration(0.2));
  delegate.take();
  // Row 4 goes away with the reload; row 1 is still the one to select.
  bar->setMatches(numbers(2), 1);
  runtime.advance(Duration(0.2));
  EXPECT_EQ(bar->selectedRow(), 1);
  // The first report names 1, not 4, as the previous row: the bar already remembers the requested
  // highlight when the reload drops the old selection. The second report is the selection of row
  // 1.
  EXPECT_THAT(delegate.take(), ElementsAre("matchHighlighted -1 1", "matchHighlighted 1 -1"));
}

TEST_F(EntryBarTest, ChoosingARowReportsItsValueAndClosesTheBar) {
  make();
  showAndSettle();
  bar->setMatches(numbers(4));
  runtime.advance(Duration(0.2));
  delegate.take();
  sim.list.doubleClick(2);
  // The double click first moves the selection from row 0 to row 2, and the choice is reported
  // before the bar closes. The 2 in matchChosen is the match's value, which equals its row because
  // numbers() counts from 0.
  EXPECT_THAT(delegate.take(),
              ElementsAre("matchHighlighted 2 0", "matchChosen 2", "entryBarClosed"));
  EXPECT_FALSE(bar->isOpen());
}

TEST_F(EntryBarTest, RowsShowTheDelegatesViews) {
  make();
  showAndSettle();
  bar->setMatches(numbers(2));
  runtime.advance(Duration(0.2));
  ASSERT_EQ(sim.list.rowViews().size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(sim.list.rowViews()[1]), "view 1");
  EXPECT_EQ(std::any_cast<int>(bar->value(1)), 1);
  // Two matches make 0 and 1 the valid rows; an index on either side of them gives an empty
  // result.
  EXPECT_FALSE(bar->value(2).has_value());
  EXPECT_FALSE(bar->view(-1).has_value());
  bar->setMatches(std::nullopt);
  EXPECT_TRUE(bar->matches().empty());
}

}  // namespace
}  // namespace quintrel::testing
