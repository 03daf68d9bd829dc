/*
 * Checks which display is asked for which rectangle and which shots come back, with simulated
 * screens, displays and windows behind a ScreenCapture. Both displays are painted in one flat
 * colour, so a single pixel of a shot tells where it was cut from. Shots collect in one vector
 * that keeps growing within a test, so later checks index past the earlier ones. Capturing a list
 * of screens delivers once the runtime has run, while a front window shot is there as soon as the
 * call returns.
 */
#include "seek/ScreenCapture.h"

#include <gtest/gtest.h>

#include "accessibility/AccessibilityWorld.h"
#include "backends/sim/SimDisplayCapture.h"
#include "backends/sim/SimScreens.h"

namespace quintrel {
namespace {

using test::window;

struct CaptureTest : ::testing::Test {
  // The body runs after all members are initialised, so left and right can be used here although
  // they are declared further down.
  CaptureTest() {
    screens.setScreens({left, right});
    displays.setPicture(1, BgraImage(1440, 900, Bgra{1, 1, 1, 255}));
    displays.setPicture(2, BgraImage(1920, 1080, Bgra{2, 2, 2, 255}));
  }
  test::AccessibilityWorld world;
  SimScreens screens;
  SimDisplayCapture displays;
  Screen left{10, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 1.0, std::int64_t{1}};
  Screen right{20, Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080), 1.0, std::int64_t{2}};
  // Built from world, displays and screens, so it has to stay declared below them.
  ScreenCapture capture{world.runtime, displays, screens, world.services};
  std::vector<ScreenShot> shots;
};

TEST_F(CaptureTest, CapturesEveryDisplayAsynchronouslyAndSkipsFailures) {
  Screen unknown{30, Rect(0, 900, 100, 100), Rect(0, 900, 100, 100), 1.0, 3.0};  // not an integer: display 0
  capture.capture({left, right, unknown}, [&](const ScreenShot& shot) { shots.push_back(shot); });
  EXPECT_TRUE(shots.empty());
  world.runtime.runUntilIdle();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].screen, left);
  EXPECT_EQ(shots[0].image->width(), 1440);
  EXPECT_FALSE(shots[0].rect);
  EXPECT_EQ(shots[1].screen, right);
  EXPECT_EQ(shots[1].image->at(0, 0).b, 2);
  // The unknown screen did lead to a request, for display 0, which has no picture; that is why
  // three screens give two shots.
  EXPECT_EQ(displays.requests().back().displayNumber, 0u);
}

TEST_F(CaptureTest, FrontWindowSkipsSmallAndNonNormalWindowsAndIsCutFromItsOwnDisplay) {
  // The left screen is made the main one, so a shot from the right one proves that the window's
  // place decides.
  screens.setMainScreen(0);
  // The right-hand display in window-server coordinates: its top is 180 points above the
  // left one's.
  displays.setPicture(2, BgraImage(1920, 1080, Bgra{2, 2, 2, 255}), Rect(1440, -180, 1920, 1080));
  world.windowServer.setWindows({window(1, 5, Rect(1500, 0, 300, 22), 25), window(2, 5, Rect(1500, 40, 30, 30)),
                                 window(3, 6, Rect(1600, 100, 200, 100))});
  capture.captureFrontWindow([&](const ScreenShot& shot) { shots.push_back(shot); });
  ASSERT_EQ(displays.requests().size(), 1u);
  EXPECT_EQ(displays.requests()[0].displayNumber, 2u);
  EXPECT_EQ(displays.requests()[0].rect, Rect(1600, 100, 200, 100));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].screen, right);  // not the main screen
  EXPECT_EQ(shots[0].rect, Rect(1600, 100, 200, 100));
  EXPECT_EQ(shots[0].image->width(), 200);
  EXPECT_EQ(shots[0].image->at(0, 0).b, 2);

  // Across the edge, mostly on the left display: cut from the left one.
  world.windowServer.setWindows({window(3, 6, Rect(1240, 100, 300, 100))});
  // The window runs from x 1240 to 1540: 200 points lie left of the edge at 1440 and 100 right of
  // it, so display 1 wins.
  capture.captureFrontWindow([&](const ScreenShot& shot) { shots.push_back(shot); });
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1].screen, left);
  EXPECT_EQ(displays.requests().back().displayNumber, 1u);
}

TEST_F(CaptureTest, FrontWindowNeedsAWindowAndAScreenShowingIt) {
  capture.captureFrontWindow([&](const ScreenShot& shot) { shots.push_back(shot); });
  EXPECT_TRUE(displays.requests().empty());
  // Off every display and no main screen to fall back on.
  world.windowServer.setWindows({window(3, 6, Rect(-900, 100, 200, 100))});
  screens.setMainScreen(std::nullopt);
  capture.captureFrontWindow([&](const ScreenShot& shot) { shots.push_back(shot); });
  EXPECT_TRUE(displays.requests().empty());
  // On a display, the main screen is not needed.
  world.windowServer.setWindows({window(3, 6, Rect(100, 100, 200, 100))});
  capture.captureFrontWindow([&](const ScreenShot& shot) { shots.push_back(shot); });
  // One shot after three calls: the first two delivered nothing, rather than an empty shot.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].screen, left);
}

}  // namespace
}  // namespace quintrel
