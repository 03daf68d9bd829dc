/*
 * Runs match execution and click posting against a simulated window server and event poster, then
 * checks the recorded events and pointer warps. Tests about execution types hand a SelectedMatch
 * to the MatchExecutor, which works through the Clicker; tests about click numbering call the
 * Clicker directly. The fixture's poster keeps its events until cleared, and the window server's
 * list of warps carries on through a test. Time is simulated: draining the queue does not reach
 * delayed work, which needs an explicit advance.
 */
#include "seek/Clicker.h"

#include <gtest/gtest.h>

#include "accessibility/AccessibilityWorld.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimScreens.h"
#include "context/Context.h"
#include "seek/MatchExecutor.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;

// What a test reads of a posted event.
struct Posted {
  EventType type;
  std::int64_t clickState;
  double x, y;
  std::uint32_t button;
  EventFlags flags;
  // Memberwise equality lets a test compare a whole vector of events at once, so a surplus,
  // missing or reordered event fails as well as a wrong field.
  bool operator==(const Posted&) const = default;
};

// The key code is dropped here, so tests about key presses read poster.posted() themselves.
std::vector<Posted> posted(const SimEventPoster& poster) {
  std::vector<Posted> out;
  for (const InputEvent& e : poster.posted()) out.push_back({e.type, e.clickState, e.x, e.y, e.mouseButton, e.flags});
  return out;
}

std::vector<std::int64_t> clickStates(const SimEventPoster& poster) {
  std::vector<std::int64_t> out;
  for (const InputEvent& e : poster.posted()) out.push_back(e.clickState);
  return out;
}

// The first screen is 1920 x 1080; a second one sits to its left.
struct ClickerTest : ::testing::Test {
  ClickerTest() {
    // The first screen in this list sets the height used to flip y. The left screen is 900 high,
    // yet its targets are computed from 1080.
    screens.setScreens({first, left});
    world.windowServer.setPointer(Point{5, 5});
  }

  // The rectangle is relative to the screen's own bottom left corner, not global: x = 100 on the
  // left screen is -1340 overall. The same text and rectangle go into the ScreenMatch, so the
  // selection agrees with its screen's results.
  SelectedMatch on(const Screen& screen, Rect rect) {
    auto screenMatch = std::make_shared<ScreenMatch>(screen, std::vector<TextMatch>{{"text", rect}});
    return SelectedMatch{0, TextMatch{"text", rect}, screenMatch, 0};
  }
  void execute(const SelectedMatch& match, ExecutionType type) {
    executor.execute(match, type);
    // This runs work that is already due without moving the clock, so a delayed copy keystroke is
    // still pending when execute returns.
    context.runUntilIdle();
  }

  // Members are built in this order, and the clicker and executor take earlier members as
  // constructor arguments, so they have to stay below them.
  TestContext context;
  test::AccessibilityWorld world;
  SimScreens screens;
  SimEventPoster poster;
  KeyPresser keyPresser{poster};
  Screen first{1, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1050), 1.0, std::int64_t{1}};
  Screen left{2, Rect(-1440, 0, 1440, 900), Rect(-1440, 0, 1440, 900), 2.0, std::int64_t{2}};
  Clicker clicker{context.runtime(), poster, world.windowServer};
  MatchExecutor executor{context.runtime(), context.defaults(), context.logging(), screens, world.windowServer,
                         world.services, clicker, keyPresser};
};

TEST_F(ClickerTest, TargetsTheMatchOnItsScreenInWindowServerCoordinates) {
  struct Case {
    ExecutionType type;
    // The left screen starts at x = -1440, so the match spans -1340 to -1290. The start type aims
    // at the left edge, the end type at the right edge, and click and onlyMoveCursor at the
    // middle, -1315. The screen's scale of 2.0 does not enter into it.
    Point target;
  };
  // Rectangle (100, 200, 50, 20) on the left screen: y = 210 from the bottom, 1080 - 210 = 870.
  for (const Case& c : {Case{ExecutionType::clickEndMatch, {-1290, 870}}, Case{ExecutionType::click, {-1315, 870}},
                        Case{ExecutionType::clickStartMatch, {-1340, 870}}, Case{ExecutionType::onlyMoveCursor, {-1315, 870}}}) {
    // Clearing for each case means the check after the loop sees just the last case,
    // onlyMoveCursor. Warps are not cleared, hence back() below.
    poster.clear();
    execute(on(left, Rect(100, 200, 50, 20)), c.type);
    EXPECT_EQ(world.windowServer.warps().back(), c.target) << position(c.type);
    for (const Posted& p : posted(poster)) EXPECT_EQ((Point{p.x, p.y}), c.target);
  }
  EXPECT_TRUE(poster.posted().empty());  // moving only
}

TEST_F(ClickerTest, EachTypePostsItsEvents) {
  using T = EventType;
  struct Case {
    ExecutionType type;
    std::vector<Posted> events;
  };
  // The match (950, 530, 20, 20) has its centre at (960, 540), and 1080 - 540 is 540 again, so
  // these cases say nothing about the y flip.
  const std::vector<Case> cases = {
      {ExecutionType::click, {{T::leftMouseDown, 1, 960, 540, 0, 0}, {T::leftMouseUp, 1, 960, 540, 0, 0}}},
      {ExecutionType::rightClick, {{T::rightMouseDown, 1, 960, 540, 1, 0}, {T::rightMouseUp, 1, 960, 540, 1, 0}}},
      {ExecutionType::middleClick, {{T::otherMouseDown, 1, 960, 540, 2, 0}, {T::otherMouseUp, 1, 960, 540, 2, 0}}},
      {ExecutionType::doubleClick,
       {{T::leftMouseDown, 1, 960, 540, 0, 0}, {T::leftMouseUp, 1, 960, 540, 0, 0},
        {T::leftMouseDown, 2, 960, 540, 0, 0}, {T::leftMouseUp, 2, 960, 540, 0, 0}}},
  };
  for (const Case& c : cases) {
    TestContext fresh;  // no click series across cases
    SimEventPoster p;
    KeyPresser keys{p};
    Clicker freshClicker{fresh.runtime(), p, world.windowServer};
    MatchExecutor e{fresh.runtime(), fresh.defaults(), fresh.logging(), screens, world.windowServer,
                    world.services, freshClicker, keys};
    e.execute(on(first, Rect(950, 530, 20, 20)), c.type);
    fresh.runUntilIdle();
    EXPECT_EQ(posted(p), c.events) << position(c.type);
  }

  // The fixture's own clicker has posted nothing so far, so the count starts at 1. Each number
  // appears twice, once for the press and once for the release.
  execute(on(first, Rect(950, 530, 20, 20)), ExecutionType::tripleClick);
  EXPECT_EQ(clickStates(poster), (std::vector<std::int64_t>{1, 1, 2, 2, 3, 3}));
}

TEST_F(ClickerTest, CopyTypesPressCommandC20MillisecondsAfterTheClicks) {
  executor.execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::doubleClickCopy);
  context.runUntilIdle();
  EXPECT_EQ(clickStates(poster), (std::vector<std::int64_t>{1, 1, 2, 2}));
  // One millisecond short of the delay there are still just the four mouse events; the next
  // millisecond adds key down and key up.
  context.advance(19ms);
  EXPECT_EQ(poster.posted().size(), 4u);
  context.advance(1ms);
  ASSERT_EQ(poster.posted().size(), 6u);
  for (std::size_t i : {4u, 5u}) {
    EXPECT_EQ(poster.posted()[i].keyCode, 8);
    EXPECT_EQ(poster.posted()[i].flags, EventFlag::command);
  }
  EXPECT_EQ(poster.posted()[4].type, EventType::keyDown);
  EXPECT_EQ(poster.posted()[5].type, EventType::keyUp);
}

TEST_F(ClickerTest, ModifierSeekModeReplacesTheTypeByALeftClick) {
  context.defaults().modifierSeekMode().set(ModifierSeekMode::justClick);
  world.windowServer.setModifierFlags(EventFlag::shift);
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::tripleClickCopy);
  // A full second is far beyond the 20 millisecond copy delay, so this also shows that the copy
  // part of the replaced type is dropped. The target is the centre, (105, 1080 - 105).
  context.advance(1s);
  EXPECT_EQ(posted(poster), (std::vector<Posted>{{EventType::leftMouseDown, 1, 105, 975, 0, 0},
                                                 {EventType::leftMouseUp, 1, 105, 975, 0, 0}}));

  poster.clear();
  context.defaults().modifierSeekMode().set(ModifierSeekMode::modifierPassthrough);
  // Shift is still held from above. The match lies 200 points further right because a second click
  // at the old point, one second later, would continue the series and carry number 2.
  execute(on(first, Rect(300, 100, 10, 10)), ExecutionType::rightClick);
  EXPECT_EQ(posted(poster), (std::vector<Posted>{{EventType::leftMouseDown, 1, 305, 975, 0, EventFlag::shift},
                                                 {EventType::leftMouseUp, 1, 305, 975, 0, EventFlag::shift}}));
}

TEST_F(ClickerTest, ClicksAtOnePointWithinTwoSecondsFormASeries) {
  struct Case {
    Duration gap;
    std::int64_t second;
  };
  // The cases fix both sides of the limit, 1999 ms continuing and 3 s restarting; exactly two
  // seconds is left open.
  for (const Case& c : {Case{1s, 2}, Case{1999ms, 2}, Case{3s, 1}}) {
    TestContext fresh;
    SimEventPoster p;
    Clicker freshClicker{fresh.runtime(), p, world.windowServer};
    freshClicker.postClick(ClickType::left(), ButtonStage::downUp, 0, true, {10, 10}, false);
    fresh.advance(c.gap);
    freshClicker.postClick(ClickType::left(), ButtonStage::downUp, 0, true, {10, 10}, false);
    EXPECT_EQ(clickStates(p), (std::vector<std::int64_t>{1, 1, c.second, c.second})) << c.gap.count();
  }
  // Another point starts a new series; another type keeps its own.
  clicker.postClick(ClickType::left(), ButtonStage::downUp, 0, true, {10, 10}, false);
  clicker.postClick(ClickType::left(), ButtonStage::downUp, 0, true, {11, 10}, false);
  // This click shares its point with the left click just before it, yet starts at 1, because the
  // count is kept per click type.
  clicker.postClick(ClickType::right(), ButtonStage::downUp, 0, true, {11, 10}, false);
  EXPECT_EQ(clickStates(poster), (std::vector<std::int64_t>{1, 1, 1, 1, 1, 1}));
}

TEST_F(ClickerTest, SeparateStagesKeepTheirClickNumbers) {
  clicker.postClick(ClickType::left(), ButtonStage::down, 0, true, {10, 10}, false);
  clicker.postClick(ClickType::left(), ButtonStage::up, 0, true, {20, 10}, false);  // released elsewhere
  EXPECT_EQ(clickStates(poster), (std::vector<std::int64_t>{1, 0}));
  EXPECT_FALSE(clicker.lastUp().count(ClickType::left()));  // a fresh press: no series recorded
  clicker.postClick(ClickType::other(5), ButtonStage::downUp, EventFlag::option, false, {1, 2}, false);
  EXPECT_EQ(poster.posted().back().mouseButton, 5u);
  EXPECT_EQ(poster.posted().back().type, EventType::otherMouseUp);
  EXPECT_EQ(poster.posted().back().flags, EventFlag::option);

  poster.clear();
  world.windowServer.setPointer(std::nullopt);  // the pointer cannot be read: nothing
  // Here the last argument is true and the point is left empty, so the click depends on the
  // pointer's position, unlike the calls above that pass a point and false.
  clicker.postClick(ClickType::left(), ButtonStage::downUp, 0, true, {}, true);
  clicker.postMultiClick(ClickType::doubleClick(), ButtonStage::downUp, 0, true, {}, true);
  EXPECT_TRUE(poster.posted().empty());
}

TEST_F(ClickerTest, ReturnTypesMoveBackOnlyWhenThePointerWasKnown) {
  world.windowServer.setPointer(Point{5, 5});
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::clickReturnClick);
  EXPECT_EQ(world.windowServer.warps(), (std::vector<Point>{{105, 975}, {5, 5}}));
  ASSERT_EQ(poster.posted().size(), 4u);
  // Events 0 and 1 are the click on the match, 2 and 3 the second click after the return; index 3
  // is its release, back where the pointer began.
  EXPECT_EQ((Point{poster.posted()[3].x, poster.posted()[3].y}), (Point{5, 5}));

  poster.clear();
  world.windowServer.setPointer(std::nullopt);
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::clickReturnClick);
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::clickAndReturn);
  // The list still holds the two warps from the first half, and each of the two executions adds
  // one.
  EXPECT_EQ(world.windowServer.warps().size(), 4u);  // two moves to the match, none back
  // Each execution posts one press and release. With no known position to return to,
  // clickReturnClick leaves out its second click too.
  EXPECT_EQ(poster.posted().size(), 4u);
}

TEST_F(ClickerTest, FocusThenClickBringsTheWindowUnderTheTargetForward) {
  world.ax.loadTree(R"(
app pid=42
  window id=doc frame=0,0,800,600
    button id=ok frame=100,100,20,20
)");
  world.workspace.setApplications({RunningApplication{42, "com.example.app", "App", false}});
  // The simulated hit test is told to answer with the button, so the window to bring forward has
  // to be found from an element inside it.
  world.ax.setElementAtPosition(world.ax.ref("ok"));
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::click);
  EXPECT_TRUE(world.workspace.activations().empty());  // setting off

  context.defaults().focusThenClick().set(OptionalBool::userEnabled);
  execute(on(first, Rect(100, 100, 10, 10)), ExecutionType::click);
  EXPECT_EQ(world.workspace.activations(), (std::vector<SimWorkspace::Activation>{{42, true}}));
  EXPECT_EQ(world.element("doc")->isMain(), true);
}

}  // namespace
}  // namespace quintrel
