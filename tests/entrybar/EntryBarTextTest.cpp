/*
 * Types into the simulated field and checks what the delegate is asked. A change that leaves text
 * calls immediateMatches at once with the new and the previous text, and reloadMatches after the
 * debounce time if the field still holds that text; a change that empties the field calls
 * clearMatches instead. Further tests cover what showing the bar keeps, text set by the program,
 * and selection ranges, which are a start and a length in characters.
 */
#include "EntryBarTestSupport.h"
#include "entrybar/EntryBarText.h"

namespace quintrel::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(EntryBarTest, TypingQuicklyReloadsOnceWithTheWholeText) {
  make();
  showAndSettle();
  // The letters are closer together than the debounce time, so when the checks for "a" and "ab"
  // come due the field has moved on and they report nothing. Only the check for "abc" finds its
  // own text.
  for (const char* letter : {"a", "b", "c"}) {
    sim.type(letter);
    runtime.advance(Duration(0.05));
  }
  EXPECT_THAT(delegate.take(), ElementsAre("immediateMatches a ", "immediateMatches ab a",
                                           "immediateMatches abc ab"));
  runtime.advance(Duration(0.04));  // 0.09 after the last letter
  EXPECT_THAT(delegate.take(), ElementsAre());
  runtime.advance(Duration(0.02));
  EXPECT_THAT(delegate.take(), ElementsAre("reloadMatches abc"));
  runtime.advance(Duration(1));
  EXPECT_THAT(delegate.take(), ElementsAre());
}

TEST_F(EntryBarTest, AChangeBackToTheSameTextStillReloadsAfterThePause) {
  // The comparison is with the text, not with a count of changes: "ab" -> "a" -> "ab" within
  // the debounce leaves the first and the last change matching the field.
  make([](EntryBarOptions& o) { o.debounceTime = 0.2; });
  showAndSettle();
  // type() enters one letter at a time, so the field goes through a, ab, a and ab without time
  // passing. That leaves four pending checks, and the second and fourth match the final text.
  sim.type("ab");
  sim.pressKey(KeyCode::deleteKey);
  sim.type("b");
  runtime.advance(Duration(0.2));
  const auto calls = delegate.take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reloadMatches ab"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "reloadMatches a"), 0);
}

// No time is advanced here: with a debounce time of 0 the reload happens inside the change itself,
// so the two calls for "a" come before those for "ab".
TEST_F(EntryBarTest, WithoutDebounceEveryChangeReloadsAtOnce) {
  make([](EntryBarOptions& o) { o.debounceTime = 0; });
  showAndSettle();
  sim.type("ab");
  EXPECT_THAT(delegate.take(), ElementsAre("immediateMatches a ", "reloadMatches a",
                                           "immediateMatches ab a", "reloadMatches ab"));
}

TEST_F(EntryBarTest, DeletingTheLastCharacterOnlyClearsMatches) {
  make();
  showAndSettle();
  sim.type("a");
  // Lets the reload for "a" run, so that its call cannot be mistaken for one caused by the
  // deletion.
  runtime.advance(Duration(1));
  delegate.take();
  sim.pressKey(KeyCode::deleteKey);
  runtime.advance(Duration(1));
  EXPECT_THAT(delegate.take(), ElementsAre("clearMatches"));
  // The previous text has to be emptied too, or the next letter would be reported with a stale
  // "a".
  EXPECT_EQ(bar->windowController()->viewController().oldText(), "");
}

TEST_F(EntryBarTest, DeletionMarksOnlyTheChangeItCaused) {
  make([](EntryBarOptions& o) { o.debounceTime = 0; });
  showAndSettle();
  sim.type("ab");
  sim.pressKey(KeyCode::deleteKey);
  sim.type("c");
  // A delete key that changes nothing must not leave its mark behind, or typing "d" would be
  // reported as a deletion. The delete on the empty field is followed by "e" for the same reason.
  sim.pressKey(KeyCode::forwardDelete);  // at the end: changes nothing
  sim.type("d");
  sim.pressKey(KeyCode::deleteKey);
  sim.pressKey(KeyCode::deleteKey);
  sim.pressKey(KeyCode::deleteKey);  // empties the field
  sim.pressKey(KeyCode::deleteKey);  // on the empty field
  sim.type("e");
  std::vector<std::string> immediate;
  // With no debounce, reloadMatches and clearMatches calls lie between the ones of interest. rfind
  // at position 0 is a prefix test.
  for (const auto& call : delegate.take())
    if (call.rfind("immediateMatches", 0) == 0) immediate.push_back(call);
  EXPECT_THAT(immediate, ElementsAre("immediateMatches a ", "immediateMatches ab a",
                                     "immediateMatches a ab deletion", "immediateMatches ac a",
                                     "immediateMatches acd ac", "immediateMatches ac acd deletion",
                                     "immediateMatches a ac deletion", "immediateMatches e "));
}

TEST_F(EntryBarTest, ImmediateMatchesDecideTheList) {
  make([](EntryBarOptions& o) { o.highlightFirst = false; });
  showAndSettle();
  bar->setMatches(numbers(4));
  runtime.advance(Duration(0.2));
  struct Case {
    std::optional<EntryBarMatches> answer;
    std::size_t rows;
    int selected;
  };
  // The cases share one bar and depend on their order: the second expects the three rows and the
  // selection left by the first. The list starts with four rows, so three prove that the first
  // answer replaced them.
  const Case cases[] = {
      {EntryBarMatches{numbers(3), 2, true}, 3, 2},  // shown, highlight selected
      {EntryBarMatches{numbers(5), 1, false}, 3, 2},  // not to be displayed: list untouched
      {std::nullopt, 0, -1},                          // nothing: list emptied
  };
  char letter = 'a';
  for (const auto& c : cases) {
    delegate.immediate = [&](const std::string&) { return c.answer; };
    sim.type(std::string(1, letter++));
    runtime.advance(Duration(0.2));
    EXPECT_EQ(bar->matches().size(), c.rows);
    EXPECT_EQ(sim.list.rowCount(), c.rows);
    EXPECT_EQ(bar->selectedRow(), c.selected);
  }
}

TEST_F(EntryBarTest, ShowingClearsTheFieldAndListUnlessAskedToKeepThem) {
  struct Case {
    bool clearOnShow;
    bool persistMatches;
    std::string text;
    std::size_t rows;
  };
  // persistMatches matters only when the field is cleared: the last case keeps both text and rows
  // although it is false.
  for (const Case& c : {Case{true, false, "", 0}, Case{true, true, "", 2}, Case{false, false, "ab", 2}}) {
    EntryBarHarness h;
    h.make([&](EntryBarOptions& o) {
      o.clearOnShow = c.clearOnShow;
      o.persistMatches = c.persistMatches;
    });
    h.showAndSettle();
    h.sim.type("ab");
    h.bar->setMatches(numbers(2));
    h.runtime.advance(Duration(1));
    h.bar->close();
    h.delegate.take();
    h.showAndSettle();
    EXPECT_EQ(h.bar->searchText(), c.text);
    EXPECT_EQ(h.sim.list.rowCount(), c.rows);
    // The field takes the focus again whenever the bar is shown, and this bar has been shown
    // twice.
    EXPECT_GE(h.sim.field.focusCount(), 2);
    // A cleared field starts over: the next letter has no old text.
    h.sim.type("x");
    // A kept "ab" gives "immediateMatches abx ab"; a cleared field gives "immediateMatches x "
    // with nothing after the last space.
    EXPECT_EQ(h.delegate.take().front(), "immediateMatches " + c.text + "x " + c.text);
  }
}

TEST_F(EntryBarTest, SettingTheTextTellsTheDelegateNothing) {
  make();
  showAndSettle();
  bar->setSearchText("query");
  runtime.advance(Duration(1));
  EXPECT_THAT(delegate.take(), ElementsAre());
  // The text set by the program has silently become the previous text, so the first typed letter
  // is compared with "query".
  sim.type("s");
  EXPECT_THAT(delegate.take(), ElementsAre("immediateMatches querys query"));
}

TEST_F(EntryBarTest, FeedbackTextAbsentShowsEmpty) {
  make();
  bar->setFeedbackText("3 of 12");
  EXPECT_EQ(sim.content.feedbackText(), "3 of 12");
  bar->setFeedbackText(std::nullopt);
  EXPECT_EQ(sim.content.feedbackText(), "");
  // The view has only an empty string to show, but the bar itself still tells absent feedback from
  // empty feedback.
  EXPECT_FALSE(bar->feedbackText());
}

TEST_F(EntryBarTest, SelectionOperationsCountCharacters) {
  make();
  bar->setSearchText("/Users/zoë/Café.txt");
  bar->selectAll();
  // "/Users/zoë/" is 11 characters and "Café.txt" is 8, which gives the total of 19 and the range
  // {11, 8} below.
  EXPECT_EQ(bar->selectedRange(), (EntryBarTextRange{0, 19}));
  EXPECT_TRUE(bar->selectLastPathComponent());
  EXPECT_EQ(bar->selectedRange(), (EntryBarTextRange{11, 8}));
  // Byte offsets of "Café": 'C' at 12, the end at 17 ("ë" and "é" are two bytes each).
  bar->setSelectedByteRange(12, 17);
  EXPECT_EQ(bar->selectedRange(), (EntryBarTextRange{11, 4}));
  // Only 4 of the 19 characters follow position 15, so the length of 100 becomes 4.
  bar->setSelectedRange({15, 100});  // clipped to the text
  EXPECT_EQ(bar->selectedRange(), (EntryBarTextRange{15, 4}));

  bar->setSearchText("plain words");
  EXPECT_FALSE(bar->selectLastPathComponent());

  sim.content.clickPlaceholder();
  // Clicking the placeholder puts the cursor behind the last of the 11 characters with nothing
  // selected.
  EXPECT_EQ(bar->selectedRange(), (EntryBarTextRange{11, 0}));
}

TEST(EntryBarText, LastPathComponent) {
  struct Case {
    const char* text;
    std::optional<EntryBarTextRange> range;
  };
  // In "/a/b.txt" the last component starts at 3 and is 5 long. A root or home with nothing after
  // it has no component to select.
  const Case cases[] = {
      {"/a/b.txt", EntryBarTextRange{3, 5}},
      {"~/Music/", EntryBarTextRange{2, 5}},  // trailing slash left out
      {"./x", EntryBarTextRange{2, 1}},
      {"/", std::nullopt},
      {"~", std::nullopt},
      {"a/b", std::nullopt},  // not a path from a root, home or here
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryBarText::lastPathComponent(c.text), c.range) << c.text;
}

}  // namespace
}  // namespace quintrel::testing
