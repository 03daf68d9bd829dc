/*
 * Exercises seek from end to end on a simulated machine: opening the bar, reading the screen,
 * matching the typed text, choosing a match and clicking it. The first tests check the static
 * rules for modifiers, merging and ordering on plain values; the others go through SeekTest, which
 * sets up a screen with known lines. Nothing moves by itself there: a test must start the world,
 * trigger something, drain the runtime and, where a delay is involved, advance the clock. Two
 * coordinate systems meet throughout: window frames count down from the top, while text boxes and
 * matches count up from the bottom.
 */
#include "seek/VisionManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backends/sim/SeekTraceWorld.h"
#include "backends/sim/SimTextRecognizer.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;
constexpr EventFlags kShift = EventFlag::shift;
constexpr EventFlags kControl = EventFlag::control;
constexpr EventFlags kOption = EventFlag::option;
constexpr EventFlags kCommand = EventFlag::command;
constexpr HidUsage kF12 = 69;

TEST(SeekRules, ExecutionTypeFollowsTheHeldModifiers) {
  struct Case {
    EventFlags flags;
    ExecutionType type;
  };
  // Combinations without a meaning of their own fall back to a plain click, such as Shift with
  // Command. Caps Lock and the device bits are masked out first, but numericPad and secondaryFn
  // are not: Option alone is a double click, while Option with numericPad matches no entry and
  // becomes a click.
  const Case cases[] = {
      {0, ExecutionType::click},
      {kShift, ExecutionType::clickAndReturn},
      {kShift | EventFlag::capsLock | 0x102, ExecutionType::clickAndReturn},  // Caps Lock and device bits ignored
      {kControl, ExecutionType::rightClick},
      {kShift | kControl, ExecutionType::doubleClickCopy},
      {kOption, ExecutionType::doubleClick},
      {kShift | kOption, ExecutionType::clickReturnClick},
      {kControl | kOption, ExecutionType::onlyMoveCursor},
      {kShift | kControl | kOption, ExecutionType::click},
      {kCommand, ExecutionType::middleClick},
      {kShift | kCommand, ExecutionType::click},
      {kControl | kCommand, ExecutionType::clickStartMatch},
      {kShift | kControl | kCommand, ExecutionType::click},
      {kOption | kCommand, ExecutionType::tripleClick},
      {kShift | kOption | kCommand, ExecutionType::tripleClickCopy},
      {kControl | kOption | kCommand, ExecutionType::clickEndMatch},
      {kShift | kControl | kOption | kCommand, ExecutionType::click},
      {kOption | EventFlag::numericPad, ExecutionType::click},
      {kControl | EventFlag::secondaryFn, ExecutionType::click},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisionManager::executionTypeFor(c.flags, 3), c.type) << std::hex << c.flags;
  }
  // The second argument matters too: with 3, Control means a right click, with 0 it means search,
  // the same type the manager reports when it has no matches.
  EXPECT_EQ(VisionManager::executionTypeFor(kControl, 0), ExecutionType::search);
}

// Merging adds one pass's matches to those of another, where the same word may sit a point or two
// away. A newcomer is dropped when it meets a match already accepted, including one added by the
// same call.
TEST(SeekRules, MergeDropsSecondCopiesAndOrderGoesTopDown) {
  const TextMatch a{"a", Rect(0, 100, 50, 10)};
  const TextMatch a2{"a", Rect(2, 101, 50, 10)};  // the same word from another pass
  const TextMatch b{"b", Rect(100, 100, 50, 10)};  // same line, elsewhere
  const TextMatch overlapping{"c", Rect(0, 300, 50, 10)};

  std::vector<TextMatch> accepted;
  // With nothing accepted yet there is no comparison, so even two identical matches both stay.
  VisionManager::merge(accepted, {overlapping, overlapping});  // a first list is taken whole
  EXPECT_EQ(accepted.size(), 2u);

  accepted = {a};
  VisionManager::merge(accepted, {a2, b, TextMatch{"b2", Rect(110, 102, 5, 5)}});
  EXPECT_EQ(accepted, (std::vector<TextMatch>{a, b}));  // b2 meets b, appended just before it

  // A larger y is higher on the screen, so the order is 300, 100, 100, 5. The two at y 100 keep
  // their input order, b before a, although a lies further left.
  std::vector<TextMatch> matches{b, overlapping, a, TextMatch{"low", Rect(0, 5, 5, 5)}};
  VisionManager::order(matches);
  EXPECT_EQ(matches, (std::vector<TextMatch>{overlapping, b, a, TextMatch{"low", Rect(0, 5, 5, 5)}}));
}

// One 1000 x 800 screen; a front window covering its top half, with "beta" inside it and
// "alpha beta" and "beta" lines below.
struct SeekTest : ::testing::Test {
  SeekTest() {
    world.setScreens({Rect(0, 0, 1000, 800)});
    world.frontWindow(Rect(0, 0, 1000, 400));  // window-server coordinates: the top half
    // Boxes are fractions of the picture measured from the bottom left. On a screen 800 high, 0.9
    // becomes y 720, 0.6 becomes 480 and 0.3 becomes 240.
    lines(0, {{"beta top", Rect(0.1, 0.9, 0.2, 0.02)},
              {"alpha beta", Rect(0.1, 0.3, 0.2, 0.02)},
              {"beta", Rect(0.6, 0.6, 0.1, 0.02)}});
  }
  // Both filters read the same lines, so the second pass brings nothing but duplicates. The counts
  // such as "1 of 3" therefore also depend on merging.
  void lines(int display, std::vector<SeekTraceRecognizer::Line> l) {
    world.recognizer.setLines(display, CaptureFilterType::basic, l);
    world.recognizer.setLines(display, CaptureFilterType::blueOnBlack, l);
  }
  // The world has to be started before the shortcut is triggered. Draining the runtime afterwards
  // lets the capture and both recognition passes finish, so the lines are known before a test
  // types.
  void open() {
    world.start();
    world.shortcuts.trigger(VisionManager::kToggleShortcut);
    world.runUntilIdle();
  }
  // The search starts a short while after the last keystroke, so the clock must move before
  // matches can be checked.
  void type(const std::string& text) {
    world.typeInBar(text);
    world.advance(0.2s);
  }
  VisionManager& seek() { return world.seek(); }
  std::string feedback() { return world.bar.content.feedbackText(); }
  std::size_t capturesRequested() { return world.displays.requests().size(); }
  // Counts posted events that are not key events. A single click adds two, the button going down
  // and coming up.
  std::size_t mouseEvents() {
    std::size_t n = 0;
    for (const InputEvent& e : world.keyboard.machine.poster().posted()) n += e.isKey() ? 0 : 1;
    return n;
  }

  // The world is built on this keyboard, so the keyboard must be declared first and outlive it.
  SimKeyboardWorld keyboard;
  SeekTraceWorld world{keyboard};
};

TEST_F(SeekTest, TheFirstMatchInsideTheFrontWindowIsSelectedFirst) {
  open();
  type("beta");
  // Top-down: "beta top" (y 720), "beta" (480), "alpha beta" (240). The window covers
  // y 400 to 800, where the first match is "beta top".
  ASSERT_TRUE(seek().selected());
  EXPECT_EQ(seek().selected()->match.text, "beta top");
  EXPECT_EQ(feedback(), "1 of 3");

  // Without the preference the bar's screen gives its first match too, so move the window
  // down where only "alpha beta" is.
  world.frontWindow(Rect(0, 500, 1000, 300));
  // Counted from the bottom, the moved window covers y 0 to 300, which holds just "alpha beta" at
  // 240. The selection changes but the order does not, hence "3 of 3".
  seek().search("beta");
  EXPECT_EQ(seek().selected()->match.text, "alpha beta");
  EXPECT_EQ(feedback(), "3 of 3");

  world.keyboard.defaults.seekFrontmost().set(false);
  seek().search("beta");
  EXPECT_EQ(seek().selected()->match.text, "beta top");
}

TEST_F(SeekTest, TheFrontWindowPreferenceWorksOnAScreenAwayFromTheOrigin) {
  world.setScreens({Rect(0, 0, 1000, 800), Rect(1000, 0, 1000, 800)});
  lines(1, {{"beta one", Rect(0.1, 0.9, 0.2, 0.02)}, {"beta two", Rect(0.6, 0.2, 0.2, 0.02)}});
  // The lower half of the right screen, where only "beta two" is.
  world.frontWindow(Rect(1000, 400, 1000, 400));
  open();
  type("beta");
  ASSERT_TRUE(seek().selected());
  EXPECT_EQ(seek().selected()->match.text, "beta two");
  // The count runs across screens: three matches on the left one come first, then "beta one" and
  // "beta two".
  EXPECT_EQ(feedback(), "5 of 5");
}

TEST_F(SeekTest, AccessibilityTextJoinsTheScreenItIsOnInThatScreensOwnSpace) {
  // The key window's screen is the left one; the front window reaches onto the right one,
  // whose bottom is 200 points up.
  world.setScreens({Rect(0, 0, 1000, 800), Rect(1000, 200, 1000, 600)}, 0);
  // Limits the search to accessibility text, so the recogniser lines of the fixture stay out of
  // the results.
  world.keyboard.defaults.seekOptions().set(SeekOptions::accessibility);
  world.frontWindow(Rect(0, 0, 2000, 800),
                    "statictext value=\"beta left\" frame=100,100,80,20\n"
                    "statictext value=\"beta right\" frame=1500,300,80,20\n");
  open();
  type("beta");
  ASSERT_EQ(seek().screenMatches().size(), 2u);
  // The frame's top is 100 below the top of an 800 high screen and it is 20 high, so its bottom
  // edge is at 800 - 100 - 20 = 680.
  EXPECT_EQ(seek().screenMatches()[0]->matches, (std::vector<TextMatch>{{"beta left", Rect(100, 680, 80, 20)}}));
  // Flipping gives y 800 - 300 - 20 = 480 in the shared space. Taking off the right screen's
  // origin of (1000, 200) leaves x 500 and y 280.
  EXPECT_EQ(seek().screenMatches()[1]->matches, (std::vector<TextMatch>{{"beta right", Rect(500, 280, 80, 20)}}));
}

TEST_F(SeekTest, EveryScreenSearchedIsDrawnEvenWithoutMatches) {
  world.setScreens({Rect(0, 0, 1000, 800), Rect(1000, 0, 1000, 800)});
  open();
  type("beta");
  ASSERT_EQ(world.overlays.made().size(), 2u);
  // Looked up by the right screen's frame; the fixture gives that screen no lines, so its overlay
  // is open and drawn once with nothing in it.
  const SimOverlaySurface* right = world.overlays.openWindowAt(Rect(1000, 0, 1000, 800));
  ASSERT_TRUE(right);
  EXPECT_TRUE(right->isVisible());
  EXPECT_TRUE(right->drawing().empty());
  EXPECT_EQ(right->draws(), 1);
}

TEST_F(SeekTest, FrontWindowOnlySearchesThePictureOfTheFrontWindow) {
  // In this mode the picture is the window alone, so the fractions of the recogniser's boxes refer
  // to its 800 x 600 points and not to the screen.
  world.keyboard.defaults.seekFrontmostOnly().set(true);
  world.frontWindow(Rect(100, 50, 800, 600));
  open();
  type("beta");
  ASSERT_EQ(seek().screenMatches().size(), 1u);
  const auto& matches = seek().screenMatches()[0]->matches;
  ASSERT_EQ(matches.size(), 3u);
  // Scaled to the window and moved to its place on the screen: x + 100, y + (800 - 650).
  EXPECT_EQ(matches[0].text, "beta top");
  EXPECT_NEAR(matches[0].rect.x(), 0.1 * 800 + 100, 1e-9);
  EXPECT_NEAR(matches[0].rect.y(), 0.9 * 600 + 150, 1e-9);
  // "beta" is four of the eight characters of "beta top", so the match takes half of the line's
  // width of 0.2.
  EXPECT_NEAR(matches[0].rect.width(), 0.1 * 800, 1e-9);
  ASSERT_EQ(world.displays.requests().size(), 1u);
  EXPECT_EQ(world.displays.requests()[0].rect, Rect(100, 50, 800, 600));
  EXPECT_EQ(feedback(), "1 of 3");
}

TEST_F(SeekTest, TheSeekKeyTogglesOrWorksWhileHeld) {
  world.keyboard.defaults.seekRemapKeycode().set(kF12);
  world.start();
  // Drains the runtime after each half of the keystroke, so that what the press does can be told
  // from what the release does.
  auto press = [&](bool down) {
    if (down) {
      world.keyboard.machine.keyDown(kF12);
    } else {
      world.keyboard.machine.keyUp(kF12);
    }
    world.runUntilIdle();
  };
  press(true);
  EXPECT_FALSE(seek().entryBar().isOpen());  // toggle mode acts on release
  EXPECT_EQ(capturesRequested(), 1u);         // but the press already reads the screen
  press(false);
  EXPECT_TRUE(seek().entryBar().isOpen());
  // The release uses the reading begun by the press instead of asking for another.
  EXPECT_EQ(capturesRequested(), 1u);
  type("beta");
  EXPECT_EQ(feedback(), "1 of 3");
  press(true);
  press(false);
  EXPECT_FALSE(seek().entryBar().isOpen());
  EXPECT_EQ(mouseEvents(), 0u);  // closing does not execute unless asked to

  // Takes effect on the next press, without a restart: the bar now opens when the key goes down.
  world.keyboard.defaults.seekHoldMode().set(true);
  press(true);
  EXPECT_TRUE(seek().entryBar().isOpen());
  type("beta");
  press(false);  // release executes the selection, then closes
  EXPECT_FALSE(seek().entryBar().isOpen());
  EXPECT_EQ(mouseEvents(), 2u);
}

TEST_F(SeekTest, AReleaseLongAfterThePressReadsTheScreenAgain) {
  world.keyboard.defaults.seekRemapKeycode().set(kF12);
  world.start();
  world.keyboard.machine.keyDown(kF12);
  world.runUntilIdle();
  // Three seconds make the reading from the press too old to use, so the release opens the bar and
  // captures a second time.
  world.advance(3s);
  world.keyboard.machine.keyUp(kF12);
  world.runUntilIdle();
  EXPECT_TRUE(seek().entryBar().isOpen());
  EXPECT_EQ(capturesRequested(), 2u);
}

// A word stays marked while the screen is read again: a newer reading replaces the older
// one strip by strip, or, cut into other strips, all at once when it is complete.
TEST_F(SeekTest, StripsShowTheirMatchesAsTheyArriveAndTheOlderReadingStaysUntilReplaced) {
  lines(0, {});  // the reading at opening finds nothing: the strips below are the first lines
  open();
  type("gamma");
  const Screen screen = world.screens.screens()[0];
  // Hands a strip straight to the manager, as the recogniser's delegate call would. A higher
  // capture number is a newer reading; tile is the strip's index and tiles the number of strips
  // that reading was cut into.
  auto strip = [&](std::uint64_t capture, std::size_t tile, std::size_t tiles, const std::string& text, double y) {
    seek().textRecognized(RecognitionResult{screen,
                                            {SimTextRecognizer::observation(text, Rect(0.1, y, 0.2, 0.02))},
                                            std::nullopt,
                                            CaptureFilterType::basic,
                                            capture,
                                            tile,
                                            tiles});
    world.runUntilIdle();
  };
  // Sorted by text, so the checks say which lines are present and nothing about their order on the
  // screen.
  auto shown = [&] {
    std::vector<std::string> texts;
    for (const auto& screenMatch : seek().screenMatches()) {
      for (const auto& match : screenMatch->matches) texts.push_back(match.text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  using Texts = std::vector<std::string>;
  strip(100, 0, 3, "gamma one", 0.9);
  EXPECT_EQ(shown(), Texts{"gamma one"});
  strip(100, 2, 3, "gamma two", 0.1);
  EXPECT_EQ(shown(), (Texts{"gamma one", "gamma two"}));
  strip(101, 1, 3, "gamma three", 0.5);  // the same cut: only strip 1 is replaced yet
  EXPECT_EQ(shown(), (Texts{"gamma one", "gamma three", "gamma two"}));
  // Strips 0 and 1 now come from capture 101 and strip 2 still from 100, so lines of two readings
  // are shown side by side.
  strip(101, 0, 3, "gamma four", 0.8);
  EXPECT_EQ(shown(), (Texts{"gamma four", "gamma three", "gamma two"}));
  strip(100, 1, 3, "gamma late", 0.4);  // an older reading's late strip is dropped
  EXPECT_EQ(shown(), (Texts{"gamma four", "gamma three", "gamma two"}));
  strip(102, 0, 2, "gamma five", 0.7);  // cut in two: the older lines stay until both are in
  EXPECT_EQ(shown(), (Texts{"gamma four", "gamma three", "gamma two"}));
  // The second of two strips completes capture 102, and everything older goes at once, including
  // "gamma two", which had survived from capture 100.
  strip(102, 1, 2, "gamma six", 0.2);
  EXPECT_EQ(shown(), (Texts{"gamma five", "gamma six"}));
}

TEST_F(SeekTest, ClosingWithTheToggleExecutesOnlyWhenAskedTo) {
  open();
  type("beta");
  // Set after opening: the preference is looked at when the bar closes.
  world.keyboard.defaults.seekExecuteOnClose().set(true);
  world.shortcuts.trigger(VisionManager::kToggleShortcut);
  world.runUntilIdle();
  EXPECT_FALSE(seek().entryBar().isOpen());
  EXPECT_EQ(mouseEvents(), 2u);
  // The click lands on the middle of "beta" in "beta top" (100, 720, 100, 16): 150 across,
  // 800 - 728 = 72 down.
  const InputEvent& down = world.keyboard.machine.poster().posted().front();
  EXPECT_EQ(down.type, EventType::leftMouseDown);
  EXPECT_NEAR(down.x, 150, 1e-9);
  EXPECT_NEAR(down.y, 72, 1e-9);
}

TEST_F(SeekTest, TypingALetterOpensSeekOnlyWhenNothingElseWantsIt) {
  struct Case {
    const char* name;
    VirtualKeyCode key;
    EventFlags flags;
    std::function<void(SeekTraceWorld&)> arrange;
    bool opens;
  };
  // Used where the starting state is enough: no text field has the focus and neither app list is
  // set, which lets a letter open seek.
  const auto none = [](SeekTraceWorld&) {};
  const std::vector<Case> cases = {
      {"a letter", KeyCode::j, 0, none, true},
      {"a capital with Shift and Caps Lock", KeyCode::j, kShift | EventFlag::capsLock, none, true},
      {"with Control", KeyCode::j, kControl, none, false},
      {"with Option", KeyCode::j, kOption, none, false},
      {"a digit", KeyCode::digit1, 0, none, false},
      {"a space", KeyCode::space, 0, none, false},
      {"into a text field", KeyCode::j, 0,
       [](SeekTraceWorld& w) { w.frontWindow(Rect(0, 0, 1000, 400), "", /*focusInTextField=*/true); }, false},
      {"not in the allow list", KeyCode::j, 0,
       [](SeekTraceWorld& w) { w.keyboard.defaults.typeToSeekEnabledAppIDs().set(std::string(R"(["x.y"])")); },
       false},
      {"in the allow list", KeyCode::j, 0,
       [](SeekTraceWorld& w) {
         w.keyboard.defaults.typeToSeekEnabledAppIDs().set(std::string(R"(["com.example.front"])"));
       },
       true},
      {"in the block list", KeyCode::j, 0,
       [](SeekTraceWorld& w) {
         w.keyboard.defaults.typeToSeekDisabledAppIDs().set(std::string(R"(["com.example.front"])"));
       },
       false},
  };
  // A fresh machine for each case, because an open bar or a changed list would carry over into the
  // next. The arrangement is made before the start.
  for (const Case& c : cases) {
    SimKeyboardWorld keyboard;
    SeekTraceWorld w(keyboard);
    w.setScreens({Rect(0, 0, 1000, 800)});
    w.frontWindow(Rect(0, 0, 1000, 400));
    c.arrange(w);
    w.start();
    // Posts the key event notification directly, so the case does not depend on how a key travels
    // through the event tap.
    w.keyboard.runtime.notifications().post(VisionManager::kKeyEventNotification,
                                            ApplicationEvent{EventType::keyDown, c.key, c.flags});
    w.runUntilIdle();
    EXPECT_EQ(w.seek().entryBar().isOpen(), c.opens) << c.name;
  }
}

TEST_F(SeekTest, TypingALetterWhileSeekIsOpenLeavesItAlone) {
  world.keyboard.defaults.typeToSeek().set(true);
  open();
  type("beta");
  // Opening seek again would read the screen again, so an unchanged count shows that the key did
  // not reopen it.
  const std::size_t captures = capturesRequested();
  world.keyboard.machine.keyDown(13);  // W, through the event tap
  world.runUntilIdle();
  EXPECT_EQ(capturesRequested(), captures);
  EXPECT_EQ(feedback(), "1 of 3");
}

TEST_F(SeekTest, MovingTheBarHidesTheMatchesAndCapturesOnceItStaysPut) {
  open();
  type("beta");
  const std::size_t captures = capturesRequested();
  // The matches must be gone at once, so nothing advances the clock between the drag and the
  // checks.
  world.bar.panel.drag({50, 50});
  EXPECT_FALSE(seek().selected());
  EXPECT_TRUE(seek().screenMatches().empty());
  EXPECT_EQ(feedback(), "");
  world.advance(0.3s);
  world.bar.panel.drag({60, 60});  // still moving: the first check finds another frame
  // 0.4 s after the first drag there is still no capture, because the second drag came in between.
  world.advance(0.1s);
  EXPECT_EQ(capturesRequested(), captures);
  world.advance(0.3s);
  // Two drags lead to one capture, and it comes once the bar has rested after the second.
  EXPECT_EQ(capturesRequested(), captures + 1);
  EXPECT_EQ(feedback(), "1 of 3");  // the new results searched again
}

TEST_F(SeekTest, TypingShowsProgressAndClearingTheTextClearsTheMatches) {
  open();
  // Bypasses type(), which would advance the clock past the moment when the ellipsis is shown.
  world.typeInBar("b");
  EXPECT_EQ(feedback(), "\u2026");
  world.advance(0.2s);
  EXPECT_EQ(feedback(), "1 of 3");  // "b": every line, the front window's first
  // Deletes the one character typed. The empty text clears the matches without the delay that a
  // search has.
  world.bar.pressKey(KeyCode::deleteKey);
  EXPECT_EQ(feedback(), "");
  EXPECT_FALSE(world.seek().overlayUI().isOpen());
  EXPECT_EQ(seek().totalMatches(), 0);
  EXPECT_EQ(seek().executionType(), ExecutionType::search);
}

TEST_F(SeekTest, EscapeResetsEverything) {
  open();
  type("beta");
  EXPECT_TRUE(seek().scrollMonitor().isStarted());
  // One screen read through two filters, basic and blueOnBlack.
  EXPECT_EQ(seek().storedScreenFilters(), 2u);
  world.bar.pressKey(KeyCode::escape);
  EXPECT_FALSE(seek().entryBar().isOpen());
  EXPECT_FALSE(seek().overlayUI().isOpen());
  EXPECT_FALSE(seek().selected());
  EXPECT_EQ(seek().storedScreenFilters(), 0u);
  EXPECT_EQ(seek().executionType(), ExecutionType::search);
  EXPECT_FALSE(seek().scrollMonitor().isStarted());
  // Watching for scrolling is tied to the open bar; a monitor left behind would go on receiving
  // events after Escape.
  EXPECT_EQ(world.pointer.globalMonitorCount(), 0u);
}

TEST_F(SeekTest, SettingChangesReachTheSeekKeyTheButtonAndTheCyclingKeys) {
  world.keyboard.defaults.seekRemapKeycode().set(kF12);
  world.start();
  // Changed while seek is running, so the old key must be released and the new one taken up
  // without a restart.
  world.keyboard.defaults.seekRemapKeycode().set(68);  // F11
  world.keyboard.machine.keyDown(kF12);
  world.keyboard.machine.keyUp(kF12);
  world.runUntilIdle();
  EXPECT_FALSE(seek().entryBar().isOpen());  // the old key no longer opens seek
  world.keyboard.machine.keyDown(68);
  world.keyboard.machine.keyUp(68);
  world.runUntilIdle();
  EXPECT_TRUE(seek().entryBar().isOpen());

  ASSERT_TRUE(seek().entryBar().searchButton());
  EXPECT_FALSE(seek().entryBar().searchButton()->isHidden());
  // The bar is open but nothing has been typed, so there is nothing to confirm: the button is
  // visible yet disabled.
  EXPECT_FALSE(seek().entryBar().searchButton()->isEnabled());
  world.keyboard.defaults.modifierSeekMode().set(ModifierSeekMode::justClick);
  EXPECT_TRUE(seek().entryBar().searchButton()->isHidden());

  EXPECT_EQ(seek().entryBar().handledKeys().size(), 3u);
  world.keyboard.defaults.semicolonCycleSeek().set(true);
  // The semicolon is appended to the three keys handled before, which is why it is looked for at
  // the end.
  EXPECT_EQ(seek().entryBar().handledKeys().back(), KeyCode::semicolon);
}

TEST_F(SeekTest, TheButtonShowsWhatConfirmingWillDo) {
  open();
  type("beta");
  // The type follows the modifiers as they change; neither typing nor a new search is needed.
  world.holdModifiers(kOption);
  EXPECT_EQ(seek().executionType(), ExecutionType::doubleClick);
  ASSERT_TRUE(seek().entryBar().buttonImage());
  EXPECT_EQ(seek().entryBar().searchButton()->toolTip(), "Double Click");
  world.holdModifiers(0);
  // Letting go returns to click and not to search, because the matches for "beta" are still there.
  EXPECT_EQ(seek().executionType(), ExecutionType::click);
}

}  // namespace
}  // namespace quintrel
