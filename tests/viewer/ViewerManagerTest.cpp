/*
 * Drives the viewer manager with hand-made touch events and looks at the windows, scenes and log
 * lines that result in simulated backends. An event with touches opens a window for its device,
 * later ones redraw in it, and closing or hiding a window changes what the next event does. The
 * manager keeps that state between calls, so the order of events, closes and reopen calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimSystemLog.h"
#include "backends/sim/SimViewerWindowFactory.h"
#include "touch/TouchEvent.h"
#include "viewer/ViewerManager.h"

namespace quintrel {
namespace {

Touch touchAt(float x, float y, float width, float height, TouchOrigin origin) {
  Touch t;
  t.pos = {x, y};
  t.phase = 1;
  t.deviceWidth = width;
  t.deviceHeight = height;
  t.touchOrigin = origin;
  return t;
}

TouchEvent event(std::int64_t deviceId, std::vector<Touch> touches,
                 std::optional<DeviceType> type = DeviceType::magicTrackpad2) {
  TouchEvent e;
  e.deviceId = deviceId;
  e.deviceType = type;
  e.touches = std::move(touches);
  // Counted from the event's own list, because the parameter has been moved from by now.
  e.touchCount = static_cast<std::int64_t>(e.touches.size());
  return e;
}

// The result points at nodes of the scene instead of copying them, so tests collect it again after
// each event that redraws.
std::vector<const SceneNode*> named(const TouchScene& scene, const std::string& name) {
  std::vector<const SceneNode*> out;
  for (const auto& n : scene.children()) {
    if (n.name == name) out.push_back(&n);
  }
  return out;
}

// The viewer is switched on before each test. Windows are addressed in the order they were made,
// and a closed one keeps its place: after closing the first of two, the next window made is number
// 2. An index with no window throws from at() instead of reading past the end.
class Viewer : public ::testing::Test {
 protected:
  Viewer() { manager_.setViewerActive(true); }
  SimViewerWindow& window(std::size_t i) { return *windows_.windows().at(i); }
  const TouchScene& scene(std::size_t i) { return *window(i).scene(); }

  SimViewerWindowFactory windows_;
  SimSystemLog log_;
  // Declared last because it is constructed with the factory and the log: members are built in
  // this order and destroyed in reverse, so both outlive the manager.
  ViewerManager manager_{windows_, log_};
};

TEST_F(Viewer, FirstEventWithTouchesOpensAScaledWindowShowingThem) {
  // An event without touches opens no window, even for a device not seen before.
  manager_.displayTouchEvent(event(7, {}));
  EXPECT_TRUE(windows_.windows().empty());

  manager_.displayTouchEvent(
      event(7, {touchAt(0.5f, 0.25f, 10000, 8000, TouchOrigin::mtEvent),
                touchAt(0.1f, 0.9f, 10000, 8000, TouchOrigin::mtEvent)}));
  ASSERT_EQ(windows_.windows().size(), 1u);
  // Device sizes of mtEvent touches are scaled by 0.03: 10000 x 8000 becomes 300 x 240.
  EXPECT_EQ(window(0).contentSize(), (WindowSize{300, 240}));
  EXPECT_EQ(scene(0).size(), (WindowSize{300, 240}));
  EXPECT_EQ(window(0).identifier(), "7");
  EXPECT_TRUE(window(0).isVisible());
  EXPECT_TRUE(window(0).isKey());
  EXPECT_EQ(window(0).frameOrigin(), SimViewerWindowFactory::kInitialOrigin);  // n = 0
  EXPECT_EQ(scene(0).backgroundColor(), SceneColor::white());
  auto circles = named(scene(0), "touch");
  ASSERT_EQ(circles.size(), 2u);
  // Positions are fractions of the scene: 0.5 * 300 = 150 and 0.25 * 240 = 60.
  EXPECT_DOUBLE_EQ(circles[0]->x, 150);
  EXPECT_DOUBLE_EQ(circles[0]->y, 60);
  EXPECT_EQ(circles[0]->radius, 15);
  EXPECT_EQ(circles[0]->fillColor, SceneColor::clear());
  EXPECT_EQ(circles[0]->strokeColor, SceneColor::black());
  EXPECT_TRUE(named(scene(0), "magicMouseGuide").empty());  // a trackpad has no guides
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"com-vantorel-Quintrel Opened viewer"}));

  // Later events redraw in the same window, at its current size.
  window(0).resize({600, 480});
  manager_.displayTouchEvent(event(7, {touchAt(0.5f, 0.5f, 10000, 8000, TouchOrigin::mtEvent)}));
  circles = named(scene(0), "touch");
  ASSERT_EQ(circles.size(), 1u);
  // The resized width counts now, not the one the window opened with: 0.5 * 600 = 300.
  EXPECT_DOUBLE_EQ(circles[0]->x, 300);
  auto ended = event(7, {touchAt(0.5f, 0.5f, 10000, 8000, TouchOrigin::mtEvent)});
  // The end of the gesture wins over the touch the event still carries: the scene is emptied, but
  // the window stays.
  ended.gestureEnded = true;
  manager_.displayTouchEvent(ended);
  EXPECT_TRUE(scene(0).children().empty());
  EXPECT_EQ(windows_.windows().size(), 1u);
}

TEST_F(Viewer, WindowSystemSizesAreKeptAndWindowsCascade) {
  for (std::int64_t id : {1, 2, 3}) {
    // Touches of nsEvent origin already carry a size fit for a window, so 400 x 300 is used
    // without scaling. These events have no device type, and a window opens all the same.
    manager_.displayTouchEvent(event(id, {touchAt(0.5f, 0.5f, 400, 300, TouchOrigin::nsEvent)},
                                     std::nullopt));
  }
  ASSERT_EQ(windows_.windows().size(), 3u);
  EXPECT_EQ(window(0).contentSize(), (WindowSize{400, 300}));
  const WindowPoint o = SimViewerWindowFactory::kInitialOrigin;
  // Each further window is offset from the first by 20 more in x and 20 less in y, so the third
  // sits at +40 and -40.
  EXPECT_EQ(window(1).frameOrigin(), (WindowPoint{o.x + 20, o.y - 20}));
  EXPECT_EQ(window(2).frameOrigin(), (WindowPoint{o.x + 40, o.y - 40}));
}

TEST_F(Viewer, ClosingOneOfTwoSuppressesItClosingTheLastTurnsTheViewerOff) {
  auto touches = [] { return std::vector<Touch>{touchAt(0.5f, 0.5f, 400, 300, TouchOrigin::nsEvent)}; };
  manager_.displayTouchEvent(event(1, touches()));
  manager_.displayTouchEvent(event(2, touches()));
  window(0).close();
  // The device's id is remembered as closed, which keeps its next event from opening a window
  // while the other device's window is still there.
  EXPECT_EQ(manager_.closedWindows(), (std::set<std::int64_t>{1}));
  manager_.displayTouchEvent(event(1, touches()));
  EXPECT_EQ(windows_.windows().size(), 2u);  // not reopened
  EXPECT_TRUE(manager_.isViewerActive());

  // The status menu's viewer item lets it open again.
  manager_.reopenViewers();
  manager_.displayTouchEvent(event(1, touches()));
  // Three, since the closed window still counts in the factory's list; the new one for device 1
  // has index 2.
  EXPECT_EQ(windows_.windows().size(), 3u);

  window(1).close();
  window(2).close();
  // Closing the last window also empties the set of closed ids, so no device stays suppressed when
  // the viewer is next switched on.
  EXPECT_FALSE(manager_.isViewerActive());
  EXPECT_TRUE(manager_.closedWindows().empty());
  EXPECT_TRUE(manager_.viewerWindowControllers().empty());
}

TEST_F(Viewer, ReopenForgetsWindowsThatAreGone) {
  auto touches = [] { return std::vector<Touch>{touchAt(0.5f, 0.5f, 400, 300, TouchOrigin::nsEvent)}; };
  manager_.displayTouchEvent(event(1, touches()));
  // Hiding is not closing: the controller stays, so the next event finds it and makes no second
  // window. The reopen call then drops the controller of the hidden window, and the event after
  // that makes a new one.
  window(0).hide();
  manager_.displayTouchEvent(event(1, touches()));
  EXPECT_EQ(windows_.windows().size(), 1u);
  manager_.reopenViewers();
  EXPECT_TRUE(manager_.viewerWindowControllers().empty());
  manager_.displayTouchEvent(event(1, touches()));
  EXPECT_EQ(windows_.windows().size(), 2u);
}

TEST_F(Viewer, WindowThatCannotBeMadeIsTriedAgainWithTheNextEvent) {
  // The failure applies to one creation. No controller may be kept for it, or the second event
  // would find the device already served and never try again.
  windows_.failNext(1);
  auto e = event(1, {touchAt(0.5f, 0.5f, 400, 300, TouchOrigin::nsEvent)});
  manager_.displayTouchEvent(e);
  EXPECT_TRUE(manager_.viewerWindowControllers().empty());
  manager_.displayTouchEvent(e);
  EXPECT_EQ(manager_.viewerWindowControllers().size(), 1u);
}

TEST_F(Viewer, CloseWithAnUnreadableIdentifierIsIgnored) {
  manager_.displayTouchEvent(event(1, {touchAt(0.5f, 0.5f, 400, 300, TouchOrigin::nsEvent)}));
  // The identifier text is what links a closing window to its device. With text that is no number
  // the close matches none, so the controller stays and the viewer remains on.
  window(0).setIdentifier("viewer-1");
  window(0).close();
  EXPECT_EQ(manager_.viewerWindowControllers().size(), 1u);
  EXPECT_TRUE(manager_.isViewerActive());

  struct Case {
    const char* text;
    std::optional<std::int64_t> id;
  };
  // One optional sign and then digits up to the very end are accepted. Empty text, inner spaces, a
  // second sign, trailing letters and a value too large for 64 bits all give no id.
  for (const Case& c : {Case{"42", 42}, Case{"+42", 42}, Case{"-42", -42}, Case{"", {}},
                        Case{"4 2", {}}, Case{"+-4", {}}, Case{"42x", {}},
                        Case{"99999999999999999999", {}}}) {
    EXPECT_EQ(ViewerManager::parseIdentifier(c.text), c.id) << c.text;
  }
}

TEST_F(Viewer, MouseWindowsShowTheClickZoneGuidesFromTheirInitialSize) {
  // Set before the first event, because that event opens the window and places the guides.
  manager_.clickZone().centerClickMinX = 0.4f;
  manager_.clickZone().centerClickMaxX = 0.66f;
  manager_.displayTouchEvent(event(9, {touchAt(0.5f, 0.5f, 5000, 9000, TouchOrigin::mtEvent)},
                                   DeviceType::magicMouse));
  auto guides = named(scene(0), "magicMouseGuide");
  ASSERT_EQ(guides.size(), 2u);
  // The width is 5000 * 0.03 = 150, so the guides stand at 60 and 99; their height is the full
  // 9000 * 0.03 = 270.
  EXPECT_FLOAT_EQ(guides[0]->x, 0.4f * 150);
  EXPECT_FLOAT_EQ(guides[1]->x, 0.66f * 150);
  EXPECT_EQ(guides[0]->y, 0);
  EXPECT_EQ(guides[0]->width, 1);
  EXPECT_EQ(guides[0]->height, 270);
  EXPECT_EQ(guides[0]->fillColor, SceneColor::black());
  // Touches come and go; the guides stay, even when the gesture ends.
  auto ended = event(9, {touchAt(0.5f, 0.5f, 5000, 9000, TouchOrigin::mtEvent)}, DeviceType::magicMouse);
  ended.gestureEnded = true;
  manager_.displayTouchEvent(ended);
  EXPECT_EQ(named(scene(0), "magicMouseGuide").size(), 2u);
  EXPECT_TRUE(named(scene(0), "touch").empty());
}

}  // namespace
}  // namespace quintrel
