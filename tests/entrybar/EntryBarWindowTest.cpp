/*
 * Checks where the bar's window appears, which of its moves are reported, and how its modal
 * session starts and ends. On showing, a frame remembered for the main screen comes first, then
 * the lower position if the options ask for it; otherwise the window stays where it is. Closing is
 * what records the frame, so the position tests drag, close, and show again.
 */
#include "EntryBarTestSupport.h"

namespace quintrel::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(EntryBarTest, LowerPositionPutsTheBarBelowTheCentreOfTheVisibleFrame) {
  make([](EntryBarOptions& o) {
    o.lowerPosition = true;
    o.matchesShown = 0;
  });
  bar->show();
  // Visible frame 1440 x 875: x = 720 - 200, y = 437.5 - 875 / 2.7.
  EXPECT_DOUBLE_EQ(sim.panel.frame().minX(), 520);
  // The window's lower edge lies below the middle of the visible frame by the frame's height
  // divided by 2.7, which puts it at about 113.4.
  EXPECT_DOUBLE_EQ(sim.panel.frame().minY(), 437.5 - 875 / 2.7);
  EXPECT_THAT(delegate.take(), ElementsAre());  // placing is not a user move
}

TEST_F(EntryBarTest, EachScreenGetsBackTheBarWhereItWasLastClosedThere) {
  make([](EntryBarOptions& o) {
    o.lowerPosition = true;
    o.matchesShown = 0;
  });
  // Equal to the main screen the harness starts with, so the first drag is remembered for this
  // one.
  const EntryBarScreen left = screen("left", 0, 1440, 900);
  const EntryBarScreen right = screen("right", 1440, 1920, 1080);

  bar->show();
  sim.panel.drag({100, 700});
  bar->close();

  sim.screens.setMainScreen(right);
  bar->show();  // never closed here: lower position on this screen
  // The middle of the right screen is 1440 + 1920 / 2 = 2400, less half the bar's width of 400.
  EXPECT_DOUBLE_EQ(sim.panel.frame().minX(), 1440 + 960 - 200);
  sim.panel.drag({2000, 50});
  bar->close();

  sim.screens.setMainScreen(left);
  bar->show();
  EXPECT_EQ(sim.panel.frame().origin, (EntryBarPoint{100, 700}));
  bar->close();
  sim.screens.setMainScreen(right);
  bar->show();
  EXPECT_EQ(sim.panel.frame().origin, (EntryBarPoint{2000, 50}));

  // The bar was closed three times, twice on the left screen: a later close replaces that screen's
  // frame instead of adding one.
  EXPECT_EQ(bar->windowController()->window().cachedFrames().size(), 2u);
}

TEST_F(EntryBarTest, WithoutPersistPositionCachedFramesAreNotUsed) {
  make([](EntryBarOptions& o) { o.persistPosition = false; o.matchesShown = 0; });
  bar->show();
  sim.panel.drag({300, 300});
  bar->close();
  // Moved while closed, so that a restored frame would show up as {300, 300}.
  sim.panel.setFrameOrigin({5, 5});
  delegate.take();
  bar->show();  // neither cached nor lower: stays where it is
  EXPECT_EQ(sim.panel.frame().origin, (EntryBarPoint{5, 5}));
}

TEST_F(EntryBarTest, OnlyTheUsersMovesAreReported) {
  make([](EntryBarOptions& o) { o.lowerPosition = true; });
  showAndSettle();
  // The mark for the bar's own moves must be off again after showing, or the drag below would go
  // unreported.
  EXPECT_FALSE(bar->windowController()->window().programmaticMove());
  sim.panel.drag({10, 10}, 2);  // will and did move for each of two steps
  EXPECT_THAT(delegate.take(), ElementsAre("entryBarMoved", "entryBarMoved", "entryBarMoved",
                                           "entryBarMoved"));
}

TEST_F(EntryBarTest, ShowingRunsAModalSessionThatEveryKindOfCloseEnds) {
  make();
  // Escape, the facade, and the user clicking into another application.
  const std::function<void()> closers[] = {
      [&] { sim.pressKey(KeyCode::escape); },
      [&] { bar->close(); },
      [&] { sim.panel.resignKey(); },
  };
  // The same bar is shown again for the next way of closing, so a session left over from one round
  // would show up in the next.
  for (const auto& close : closers) {
    bar->show();
    EXPECT_TRUE(bar->isOpen());
    EXPECT_TRUE(sim.panel.isKey());
    EXPECT_EQ(sim.panel.activeSessions().size(), 1u);
    ASSERT_TRUE(bar->windowController()->modalSession());
    close();
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(sim.panel.isVisible());
    EXPECT_TRUE(sim.panel.activeSessions().empty());
    EXPECT_FALSE(bar->windowController()->modalSession());
    // Hiding the panel resigns key status; that must not close (and report) a second time.
    EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), "entryBarClosed"), 1);
    delegate.take();
  }
  // One session is begun and run once for each of the three rounds.
  EXPECT_EQ(sim.panel.sessionsBegun(), 3);
  EXPECT_EQ(sim.panel.sessionRuns(), 3);
  EXPECT_EQ(sim.panel.sessionMisuses(), 0);
}

TEST_F(EntryBarTest, ShowingAnOpenBarOrClosingAClosedOneChangesNothing) {
  make();
  bar->close();
  EXPECT_THAT(delegate.take(), ElementsAre());
  bar->show();
  // The text is the witness: clearOnShow is on, so a second full show would empty the field, as
  // the last toggle does.
  sim.field.userSetText("abc");
  bar->show();  // no second session, and the text stays
  EXPECT_EQ(sim.panel.sessionsBegun(), 1);
  EXPECT_EQ(bar->searchText(), "abc");
  bar->toggle();
  EXPECT_FALSE(bar->isOpen());
  EXPECT_TRUE(sim.panel.activeSessions().empty());
  bar->toggle();
  EXPECT_TRUE(bar->isOpen());
  EXPECT_EQ(bar->searchText(), "");  // clearOnShow
}

TEST_F(EntryBarTest, ModifierChangesReachTheDelegate) {
  make();
  bar->show();
  sim.panel.flagsChanged(EntryBarKeyEvent{KeyCode::command, "", EventFlag::command});
  // The record has not been taken since the bar was shown, so this also proves that showing it
  // reports nothing.
  EXPECT_THAT(delegate.take(), ElementsAre("flagsChanged " + std::to_string(EventFlag::command)));
}

}  // namespace
}  // namespace quintrel::testing
