/*
 * Checks the path for touches that come from window-system gesture events instead of raw
 * multitouch frames. The helpers build an event with a fixed device, surface and pointer position,
 * and the tracker turns each one into a TouchEvent. The first two tests look at that event
 * directly, with timestamps that drive the thumb rule and frames sent in order. The last one runs
 * the whole chain, from the window source through the tracker to the gesture recognizer, the
 * posted keys and the viewer.
 */
#include <gtest/gtest.h>

#include "context/Context.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "touch/NSTouchTracker.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"
#include "touch/WindowTouchSource.h"

namespace quintrel {
namespace {

// The device id 77 and the pointer at (300, 200) are fixed so that tests can check that they
// arrive unchanged in the TouchEvent.
WindowGestureEvent gesture(double timestamp, std::vector<WindowGestureEvent::Touch> touches) {
  WindowGestureEvent e;
  e.touches = std::move(touches);
  e.timestamp = timestamp;
  e.deviceId = 77;
  e.event.x = 300;
  e.event.y = 200;
  return e;
}

WindowGestureEvent::Touch touch(std::uint64_t identity, int phase, float x, float y) {
  return {{x, y}, phase, 500, 350, identity};
}

std::string phases(const TouchEvent& e) {
  std::string out;
  for (const auto& t : e.touches) {
    if (!out.empty()) out += ' ';
    out += std::to_string(t.id) + ":" + std::to_string(t.phase);
  }
  return out;
}

TEST(NSTouchTracker, BottomThumbEndsThenHidesUntilItRises) {
  TestContext context;
  NSTouchTracker tracker(context.defaults());
  // The reported id is derived from the window system's identity by touchId, so expected texts are
  // built from its result and not from 1 and 2.
  const auto a = NSTouchTracker::touchId(1);
  const auto b = NSTouchTracker::touchId(2);
  auto name = [&](std::int64_t id, int phase) { return std::to_string(id) + ":" + std::to_string(phase); };

  EXPECT_EQ(phases(tracker.makeTouchEvent(gesture(1.0, {touch(1, 1, 0.5f, 0.5f), touch(2, 1, 0.4f, 0.02f)}))),
            name(a, 1) + " " + name(b, 1));
  // Not yet 0.1 s old.
  EXPECT_EQ(phases(tracker.makeTouchEvent(gesture(1.05, {touch(1, 4, 0.5f, 0.5f), touch(2, 4, 0.4f, 0.02f)}))),
            name(a, 4) + " " + name(b, 4));
  // The low touch began at 1.0 and is now 0.15 s old, past the 0.1 s limit, so it is ended
  // although the window system still calls it stationary.
  EXPECT_EQ(phases(tracker.makeTouchEvent(gesture(1.15, {touch(1, 4, 0.5f, 0.5f), touch(2, 4, 0.4f, 0.02f)}))),
            name(a, 4) + " " + name(b, 8));
  // Rising to y 0.06 is not enough to bring the touch back, but y 0.1 in the next event is.
  EXPECT_EQ(phases(tracker.makeTouchEvent(gesture(1.2, {touch(1, 2, 0.5f, 0.6f), touch(2, 2, 0.4f, 0.06f)}))),
            name(a, 2));
  auto back = tracker.makeTouchEvent(gesture(1.3, {touch(1, 2, 0.5f, 0.6f), touch(2, 2, 0.4f, 0.1f)}));
  EXPECT_EQ(phases(back), name(a, 2) + " " + name(b, 1));
  // The touch gets a new begin time, 1.3 instead of 1.0, and so a new name, while its id stays the
  // same. The raw phase keeps the 2 that the window system sent, next to the reported 1.
  EXPECT_EQ(back.touches[1].stringId, std::to_string(b) + ":1.3");
  EXPECT_EQ(back.touches[1].rawPhase, 2);
  EXPECT_EQ(back.touches[1].touchOrigin, TouchOrigin::nsEvent);
  EXPECT_FALSE(back.touches[1].absPos);
  EXPECT_EQ(back.deviceId, 77);
  EXPECT_FALSE(back.deviceType);
  ASSERT_TRUE(back.cgEvent);
  EXPECT_EQ(back.cgEvent->x, 300);
  EXPECT_TRUE(back.gestureMoved == false);  // one of two moving
}

TEST(NSTouchTracker, CountersAndGestureEnd) {
  TestContext context;
  NSTouchTracker tracker(context.defaults());
  auto began = tracker.makeTouchEvent(gesture(1, {touch(1, 1, 0.5f, 0.5f)}));
  EXPECT_EQ(began.phaseHex, 1);
  EXPECT_FALSE(began.gestureEnded);
  EXPECT_EQ(began.touchBeginTimestamps.size(), 1u);
  auto moved = tracker.makeTouchEvent(gesture(2, {touch(1, 2, 0.5f, 0.6f)}));
  EXPECT_TRUE(moved.gestureMoved);
  auto ended = tracker.makeTouchEvent(gesture(3, {touch(1, 8, 0.5f, 0.6f)}));
  // The counters use the same hex digits as those of the multitouch tracker: began is 0x1 and
  // ended is 0x100.
  EXPECT_EQ(ended.phaseHex, 0x100);
  EXPECT_TRUE(ended.gestureEnded);
  EXPECT_TRUE(ended.touchBeginTimestamps.empty());
  // An event with no touch at all is not an end: nothing was in progress.
  auto empty = tracker.makeTouchEvent(gesture(4, {}));
  EXPECT_EQ(empty.touchCount, 0);
  EXPECT_FALSE(empty.gestureEnded);
}

// The event processor's road: a top-right slide in window-system units engages Hyper, and the
// viewer sees every event, empty ones included, only while it is on.
TEST(WindowTouchSource, GestureEventsDriveTheRecognizerAndTheViewer) {
  // Records the touch count of each event shown, so the test can tell which events got through and
  // in what order.
  struct Viewer : TouchEventViewer {
    bool isViewerActive() const override { return active; }
    void displayTouchEvent(const TouchEvent& e) override { counts.push_back(e.touchCount); }
    bool active = false;
    std::vector<std::int64_t> counts;
  } viewer;
  TestContext context;
  SimEventPoster poster;
  SimStatusItemImage status;
  SimHapticFeedback haptics;
  SimPointerEvents pointer;
  OneDrawRecognizer recognizer({context.defaults(), context.keyState(), poster, status,
                                context.mainQueue(), haptics, pointer},
                               false);
  // Locals are destroyed in reverse order, so the source goes first, then the recognizer, then the
  // services and settings they were given.
  WindowTouchSource source(context.defaults(), recognizer, context.mainQueue(), &viewer);

  source.handleGestureEvent(gesture(1, {touch(1, 1, 0.95f, 0.95f)}));
  EXPECT_EQ(recognizer.gestureMatch(), OneDrawGesture::slideTopRight);
  EXPECT_EQ(pointer.globalMonitorCount(), 1u);
  viewer.active = true;
  // 500 x 350 surface: from (475, 332.5) by 60 each way is about 85 > 80.
  source.handleGestureEvent(gesture(2, {touch(1, 2, 0.83f, 0.78f)}));
  EXPECT_TRUE(context.keyState().gestureHyperActive);
  // An event without touches takes the place of a lift-off here: Hyper must be released even
  // though no touch with phase 8 was sent.
  source.handleGestureEvent(gesture(3, {}));
  EXPECT_FALSE(context.keyState().gestureHyperActive);
  // The first event came while the viewer was off and is missing; the slide gives 1 and the empty
  // event gives 0.
  EXPECT_EQ(viewer.counts, (std::vector<std::int64_t>{1, 0}));
  // One key-down when Hyper engages and one key-up when it is released.
  ASSERT_EQ(poster.posted().size(), 2u);
}

}  // namespace
}  // namespace quintrel
