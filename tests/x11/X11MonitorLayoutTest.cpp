#include "backends/x11/X11MonitorLayout.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

// Listed as XRandR may list them: the primary monitor is not first; one monitor sits left of
// and above the primary's top-left corner, one right of it and taller.
const std::vector<X11Monitor> kDesk = {
    {"DP-1", -1280, -1024, 1280, 1024, false},
    {"eDP-1", 0, 0, 1920, 1080, true},
    {"HDMI-1", 1920, 0, 2560, 1440, false},
};

TEST(X11MonitorLayoutTest, PrimaryFirstAndFramesInGlobalSpaceWithDisplayNumbersFromTheList) {
  struct Case {
    double scale;
    std::vector<Rect> frames;  // primary, DP-1, HDMI-1
  };
  const Case cases[] = {
      {1.0, {Rect(0, 0, 1920, 1080), Rect(-1280, 1080, 1280, 1024), Rect(1920, -360, 2560, 1440)}},
      {2.0, {Rect(0, 0, 960, 540), Rect(-640, 540, 640, 512), Rect(960, -180, 1280, 720)}},
  };
  for (const Case& c : cases) {
    const X11MonitorLayout layout(kDesk, c.scale);
    const auto& screens = layout.screens();
    ASSERT_EQ(screens.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(screens[i].frame, c.frames[i]) << "scale " << c.scale << " screen " << i;
      EXPECT_EQ(screens[i].backingScaleFactor, c.scale);
    }
    EXPECT_EQ(screens[0].displayNumber(), 2u);
    EXPECT_EQ(screens[1].displayNumber(), 1u);
    EXPECT_EQ(layout.monitor(screens[0].displayNumber())->name, "eDP-1");
    EXPECT_NE(screens[0].id, screens[1].id);
  }
  const X11MonitorLayout layout(kDesk, 1.0);
  EXPECT_FALSE(layout.monitor(0));
  EXPECT_FALSE(layout.monitor(4));
}

TEST(X11MonitorLayoutTest, WindowServerSpaceStartsAtThePrimarysTopLeftInRootPixels) {
  // The primary monitor right of another, so the root's origin is not the first screen's.
  const std::vector<X11Monitor> desk = {{"left", 0, 0, 1280, 1024, false}, {"main", 1280, 100, 1920, 1080, true}};
  const X11MonitorLayout one(desk, 1.0);
  EXPECT_EQ(one.rootPoint(Point{0, 0}), (Point{1280, 100}));
  EXPECT_EQ(one.windowServerPoint(0, 0), (Point{-1280, -100}));
  const X11Monitor cut = one.rootRect(Rect(10.5, 20.25, 5, 5));
  EXPECT_EQ(cut.x, 1290);
  EXPECT_EQ(cut.y, 120);
  EXPECT_EQ(cut.width, 6);  // rounded outwards: 1290.5 ... 1295.5
  EXPECT_EQ(cut.height, 6);

  const X11MonitorLayout two(desk, 2.0);
  EXPECT_EQ(two.rootPoint(Point{10, 5}), (Point{1300, 110}));
  EXPECT_EQ(two.windowServerPoint(1300, 110), (Point{10, 5}));
}

TEST(X11MonitorLayoutTest, NoMonitorsNoScreens) {
  const X11MonitorLayout layout({}, 1.0);
  EXPECT_TRUE(layout.screens().empty());
  EXPECT_FALSE(layout.monitor(1));
}

}  // namespace
}  // namespace quintrel
