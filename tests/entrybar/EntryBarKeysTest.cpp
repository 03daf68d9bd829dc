/*
 * Sends key events to the simulated panel and checks three results: whether the event comes back
 * for the field, what the delegate hears, and whether the bar stays open. The table test builds a
 * fresh harness for its cases, while the other tests drive a bar through a sequence. take()
 * returns the recorded calls and empties the record, so an expectation covers only what happened
 * since the previous take().
 */
#include "EntryBarTestSupport.h"

namespace quintrel::testing {
namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::string>;

struct KeyCase {
  const char* name;
  int matchesShown;  // 0: no list
  bool enterSelectsMatch;
  // Keys offered to the delegate, but only after return, escape and, when there is a list, the
  // arrows have been dealt with.
  std::vector<VirtualKeyCode> handledKeys;
  // True makes the delegate answer nullopt, which swallows the key; false makes it hand the event
  // back, and the key goes on to the field.
  bool delegateConsumes;
  VirtualKeyCode key;
  bool passedOn;
  Calls calls;
  bool openAfter;
};

// With a list, the bar starts with three rows and the first selected.
TEST(EntryBarKeys, EachKeyIsHandledInItsPlaceInTheOrder) {
  using K = KeyCode;
  const KeyCase cases[] = {
      {"return chooses the row, closes, then executes", 6, true, {}, true, K::returnKey, false,
       {"matchChosen 0", "entryBarClosed", "executeSelection"}, false},
      {"return without the list only executes", 0, true, {}, true, K::returnKey, false,
       {"executeSelection"}, true},
      {"return without enterSelectsMatch only executes", 6, false, {}, true, K::returnKey, false,
       {"executeSelection"}, true},
      {"return is never a handled key", 0, true, {K::returnKey}, true, K::returnKey, false,
       {"executeSelection"}, true},
      {"escape closes", 6, true, {K::escape}, true, K::escape, false, {"entryBarClosed"}, false},
      {"down arrow moves in the list before handled keys", 6, true, {K::downArrow}, true,
       K::downArrow, false, {"matchHighlighted 1 0"}, true},
      {"up arrow at the first row stays", 6, true, {}, true, K::upArrow, false, {}, true},
      {"without a list arrows are handled keys", 0, true, {K::downArrow}, true, K::downArrow,
       false, {"handleKeyDown 125"}, true},
      {"without a list and unhandled, arrows go to the field", 0, true, {}, true, K::upArrow,
       true, {}, true},
      {"a handled key the delegate passes on reaches the field", 6, true, {K::tab}, false, K::tab,
       true, {"handleKeyDown 48"}, true},
      {"delete can be a handled key", 6, true, {K::deleteKey}, true, K::deleteKey, false,
       {"handleKeyDown 51"}, true},
      {"other keys go to the field", 6, true, {K::tab}, true, K::space, true, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBarHarness h;
    h.make([&](EntryBarOptions& o) {
      o.matchesShown = c.matchesShown;
      o.enterSelectsMatch = c.enterSelectsMatch;
      o.handledKeys = c.handledKeys;
    });
    h.delegate.consumeHandledKeys = c.delegateConsumes;
    h.showAndSettle();
    if (c.matchesShown > 0) {
      h.bar->setMatches(numbers(3));
      h.runtime.advance(Duration(0.2));
      ASSERT_EQ(h.bar->selectedRow(), 0);
      // Selecting a row during a reload is reported too; dropping that report leaves only what the
      // key itself causes.
      h.delegate.take();
    }
    const EntryBarKeyEvent event{c.key, "", 0};
    EXPECT_EQ(h.sim.panel.keyDown(event).has_value(), c.passedOn);
    EXPECT_EQ(h.delegate.take(), c.calls);
    EXPECT_EQ(h.bar->isOpen(), c.openAfter);
  }
}

// The bar is made but not shown, so even tab, a handled key here, never reaches handleKeyDown.
// Whole events are compared, so the text and flags must come back unchanged as well.
TEST_F(EntryBarTest, KeysPassUntouchedWhileTheBarIsClosed) {
  make([](EntryBarOptions& o) { o.handledKeys = {KeyCode::tab}; });
  for (VirtualKeyCode key : {KeyCode::escape, KeyCode::returnKey, KeyCode::tab, KeyCode::downArrow}) {
    const EntryBarKeyEvent event{key, "x", EventFlag::shift};
    EXPECT_EQ(sim.panel.keyDown(event), event);
  }
  EXPECT_THAT(delegate.take(), ElementsAre());
}

// With highlightFirst off the selection starts at -1. The five presses after the reload go 0, 1,
// 1, 0, 0, and only the three that change the row are reported.
TEST_F(EntryBarTest, ArrowsWalkTheListWithinItsRows) {
  make([](EntryBarOptions& o) { o.highlightFirst = false; });
  showAndSettle();
  sim.pressKey(KeyCode::downArrow);  // no matches: nothing to select
  bar->setMatches(numbers(2));
  runtime.advance(Duration(0.2));
  EXPECT_EQ(bar->selectedRow(), -1);
  sim.pressKey(KeyCode::downArrow);
  sim.pressKey(KeyCode::downArrow);
  sim.pressKey(KeyCode::downArrow);  // past the last row: stays
  sim.pressKey(KeyCode::upArrow);
  sim.pressKey(KeyCode::upArrow);  // before the first row: stays
  EXPECT_THAT(delegate.take(), ElementsAre("matchHighlighted 0 -1", "matchHighlighted 1 0",
                                           "matchHighlighted 0 1"));
  EXPECT_EQ(sim.list.scrolledTo(), 0u);
}

// The set follows from the options alone, so neither bar is shown. 53 and 36 are kept in both
// cases; 126 and 125 join only when there is a list, which leaves the arrows free to be handled
// keys without one.
TEST_F(EntryBarTest, IgnoredKeycodesAreTheKeysTheBarKeepsForItself) {
  make([](EntryBarOptions& o) { o.matchesShown = 0; });
  auto& controller = bar->windowController()->viewController();
  EXPECT_EQ(controller.ignoredKeycodes(), (std::set<VirtualKeyCode>{53, 36}));
  EntryBarHarness withList;
  withList.make();
  EXPECT_EQ(withList.bar->windowController()->viewController().ignoredKeycodes(),
            (std::set<VirtualKeyCode>{53, 36, 126, 125}));
}

}  // namespace
}  // namespace quintrel::testing
