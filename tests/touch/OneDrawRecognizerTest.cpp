/*
 * Checks how a one-finger stroke from a corner or the top edge becomes a held Hyper key. The
 * fixture sends contacts through the real multitouch tracker and hands each resulting event to the
 * recognizer, whose keys, icon changes, haptic pulses and pointer warps are recorded by simulated
 * services. A stroke first matches a start zone and freezes the pointer, then passes a trigger
 * distance that presses the key, then a longer one that frees the pointer. Lifting the finger or
 * adding a second one releases the key. The last tests cover window-system touches and the pointer
 * freeze by itself.
 */
#include <gtest/gtest.h>

#include "FrameScript.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "touch/OneDrawRecognizer.h"

namespace quintrel {
namespace {

using test::Contact;
using test::FrameScript;

// A recognizer fed by the multitouch tracker of a 16000 x 11000 trackpad.
class Stroke : public ::testing::Test {
 protected:
  // Built on first use so that a test can change settings and usePrivateFramework_ beforehand. The
  // member is declared last and is therefore destroyed first, before the services it was given
  // references to.
  OneDrawRecognizer& recognizer() {
    if (!recognizer_) {
      recognizer_ = std::make_unique<OneDrawRecognizer>(
          OneDrawServices{script_.defaults(), script_.context().keyState(), poster_, status_,
                          script_.context().mainQueue(), haptics_, pointer_},
          usePrivateFramework_);
    }
    return *recognizer_;
  }
  void frame(std::vector<MTTouch> contacts) {
    // A frame that the tracker filters out completely gives no event, so the recognizer is not
    // called for it.
    if (auto e = script_.frame(std::move(contacts))) recognizer().handle(*e);
  }
  // Normalised position of a point given in sensor units.
  static Contact at(MTPathStage stage, float X, float Y, std::int32_t id = 1) {
    // The velocity of 0.2 each way makes a stage 4 contact count as moved. Dividing by the sensor
    // size lets tests give distances in the units the recognizer measures in.
    return Contact(id, stage, X / 16000, Y / 11000).vel(0.2f, 0.2f);
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& e : poster_.posted()) {
      out.push_back(std::string(e.type == EventType::keyDown ? "down " : "up ") +
                    std::to_string(e.keyCode));
    }
    return out;
  }
  bool hyper() { return script_.context().keyState().gestureHyperActive; }

  FrameScript script_;
  SimEventPoster poster_;
  SimStatusItemImage status_;
  SimHapticFeedback haptics_;
  SimPointerEvents pointer_;
  bool usePrivateFramework_ = true;
  std::unique_ptr<OneDrawRecognizer> recognizer_;
};

TEST_F(Stroke, StartZonesAndTheGestureSetting) {
  struct Case {
    std::int64_t gestures;
    float x, y;
    std::int64_t match;
  };
  const Case cases[] = {
      {2, 0.95f, 0.95f, 2},    // top-right corner: 18 reduced to the corner
      {16, 0.95f, 0.95f, 16},  // the same start with only the top slide enabled
      {4, 0.95f, 0.95f, 0},    // masked out
      {18, 0.95f, 0.95f, 2},   // both enabled: the corner wins
      {31, 0.5f, 0.95f, 16},   // top edge away from corners
      {31, 0.01f, 0.5f, 0},    // left strip, middle
      {31, 0.01f, 0.01f, 4},   // bottom-left
      {31, 0.99f, 0.02f, 8},   // bottom-right
      {31, 0.01f, 0.9f, 1},    // left strip near the top
      {31, 0.99f, 0.9f, 2},    // right strip near the top
      {31, 0.5f, 0.5f, 0},     // middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gestures << " at " << c.x << "," << c.y);
    FrameScript script;
    SimEventPoster poster;
    SimStatusItemImage status;
    SimHapticFeedback haptics;
    SimPointerEvents pointer;
    script.defaults().gestures().set(c.gestures);
    OneDrawRecognizer r({script.defaults(), script.context().keyState(), poster, status,
                         script.context().mainQueue(), haptics, pointer},
                        true);
    // The contact is alone, so the tracker's palm, wrist and thumb rules do not hold back a start
    // close to an edge.
    if (auto e = script.frame({Contact(1, 1, c.x, c.y)})) r.handle(*e);
    EXPECT_EQ(r.gestureMatch().rawValue, c.match);
    // The pointer is frozen as soon as a start zone matches, before any key is pressed, and stays
    // free when the setting masks the zone out.
    EXPECT_EQ(r.cursorFreeze().frozen(), c.match != 0);
  }
}

TEST_F(Stroke, CornerStrokeFiresPastItsTriggerAndFreesThePointerLater) {
  script_.defaults().gestures().set(std::int64_t{8});
  script_.defaults().hapticFeedback().set(true);
  script_.defaults().changeMenuBarIcon().set(true);
  const float X0 = 15500, Y0 = 500;  // bottom-right corner
  frame({at(1, X0, Y0)});
  EXPECT_EQ(recognizer().gestureMatch(), OneDrawGesture::slideBottomRight);
  ASSERT_TRUE(recognizer().initialTouchPos());
  // The exact comparison works because 15500 / 16000 is 0.96875, which a float holds without
  // rounding.
  EXPECT_EQ(recognizer().initialTouchPos()->x, 15500);
  EXPECT_EQ(pointer_.globalMonitorCount(), 1u);
  EXPECT_EQ(pointer_.localMonitorCount(), 1u);

  // 2790 units along the diagonal: not yet.
  const float step = 2790 / std::sqrt(2.0f);
  frame({at(4, X0 - step, Y0 + step)});
  EXPECT_FALSE(hyper());
  const float fire = 2900 / std::sqrt(2.0f);
  frame({at(4, X0 - fire, Y0 + fire)});
  // The trigger lies between 2790 and 2900, which agrees with the 80 of window-system units
  // multiplied by 35, or 2800.
  EXPECT_TRUE(hyper());
  EXPECT_EQ(keys(), (std::vector<std::string>{"down 55"}));
  EXPECT_EQ(haptics_.pulses(), 1);
  // One pulse comes at once and two more follow from the main queue, so the simulated clock has to
  // advance before they can be counted.
  script_.context().advance(Duration(0.1));
  EXPECT_EQ(haptics_.pulses(), 3);
  EXPECT_EQ(status_.images(), (std::vector<std::string>{"altStatusTemplate"}));
  EXPECT_TRUE(recognizer().cursorFreeze().frozen());  // 2900 is not beyond 2975
  const float free = 3000 / std::sqrt(2.0f);
  frame({at(4, X0 - free, Y0 + free)});
  EXPECT_FALSE(recognizer().cursorFreeze().frozen());
  EXPECT_EQ(pointer_.globalMonitorCount(), 0u);
  // Later frames of the same stroke are still past the trigger, so the key must be pressed on the
  // change to active and not on each frame.
  EXPECT_EQ(keys().size(), 1u);  // still held, not pressed again

  // The finger lifts: one key-up, and the icon goes back.
  frame({at(5, X0 - free, Y0 + free)});
  EXPECT_FALSE(hyper());
  EXPECT_EQ(keys(), (std::vector<std::string>{"down 55", "up 55"}));
  EXPECT_EQ(status_.images().back(), "StatusTemplate");
  EXPECT_TRUE(recognizer().gestureMatch().isEmpty());
}

TEST_F(Stroke, StrokeThatIsNotDiagonalIsAbandoned) {
  script_.defaults().gestures().set(std::int64_t{8});
  frame({at(1, 15500, 500)});
  // The stroke is about 3007 units long, past the trigger, but its axes differ by 2800, so it is
  // given up and the pointer is freed at once.
  frame({at(4, 15500 - 3000, 500 + 200)});  // | 3000 - 200 | > 1225
  EXPECT_TRUE(recognizer().gestureMatch().isEmpty());
  EXPECT_FALSE(recognizer().cursorFreeze().frozen());
  // Returning to the diagonal does not help: the match was cleared, and a new one needs a touch
  // that begins in a start zone.
  frame({at(4, 15500 - 3000, 500 + 3000)});
  EXPECT_FALSE(hyper());
  EXPECT_TRUE(keys().empty());
}

TEST_F(Stroke, SlideDownFiresInThirtyFifthsAndASecondFingerReleases) {
  script_.defaults().gestures().set(std::int64_t{16});
  script_.defaults().changeMenuBarIcon().set(true);
  script_.defaults().statusIcon().set(StatusIcon::hyperIcon);
  frame({at(1, 8000, 10900)});
  EXPECT_EQ(recognizer().gestureMatch(), OneDrawGesture::slideDown);
  // The distance counts from the top edge at 11000, not from where the finger landed at 10900.
  // Here it is 416.5, just under 12 x 35 = 420; the next frame makes it 455. Measured from the
  // landing point, that frame would reach only 355 and would not fire.
  frame({at(4, 8000, 11000 - 11.9f * 35)});  // not beyond 12
  EXPECT_FALSE(hyper());
  frame({at(4, 8000, 11000 - 13 * 35)});
  EXPECT_TRUE(hyper());
  EXPECT_TRUE(recognizer().cursorFreeze().frozen());
  // The pointer is freed beyond 30 x 35 = 1050 units; this frame is at 1085, and the key stays
  // down.
  frame({at(4, 8000, 11000 - 31 * 35)});
  EXPECT_FALSE(recognizer().cursorFreeze().frozen());
  EXPECT_TRUE(hyper());
  // A second finger lands: Hyper goes, with one key-up; more frames add nothing.
  frame({at(4, 8000, 11000 - 32 * 35), at(1, 4000, 4000, 2)});
  frame({at(4, 8000, 11000 - 33 * 35), at(4, 4000, 4000, 2)});
  EXPECT_FALSE(hyper());
  EXPECT_EQ(keys(), (std::vector<std::string>{"down 55", "up 55"}));
  // The icon put back is the one chosen by the statusIcon setting, so it differs from the
  // "StatusTemplate" of the corner stroke.
  EXPECT_EQ(status_.images(),
            (std::vector<std::string>{"altStatusTemplate", "HyperStatusTemplate"}));
  EXPECT_EQ(haptics_.pulses(), 0);  // haptics off unless switched on
}

TEST_F(Stroke, TouchBeginningInTheMiddleNeverStartsAGesture) {
  script_.defaults().gestures().set(std::int64_t{31});
  frame({at(1, 8000, 5500)});
  // The path crosses the top edge zone at 10900 and then runs far down, which would fire a slide
  // if the touch had begun there. Only the place where it begins counts.
  for (float y : {6000.f, 8000.f, 10900.f, 5000.f, 200.f}) frame({at(4, 8000, y)});
  EXPECT_TRUE(recognizer().gestureMatch().isEmpty());
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(pointer_.globalMonitorCount(), 0u);
}

TEST_F(Stroke, WindowSystemTouchesUseTheirOwnUnitsAndFreezeAtTheEvent) {
  usePrivateFramework_ = false;
  // This call also builds the recognizer, so the flag has to be set before it. A factor of 1 means
  // distances are taken as they are, without the 35 used for sensor units.
  EXPECT_EQ(recognizer().defFactor(), 1);
  // A window-system touch on a 400 x 300 surface, top-right corner.
  TouchEvent e;
  Touch t;
  t.pos = {0.95f, 0.95f};
  t.phase = 1;
  t.deviceWidth = 400;
  t.deviceHeight = 300;
  t.touchOrigin = TouchOrigin::nsEvent;
  e.touches = {t};
  // The event is made by hand without a tracker, so its count and phase counter must be set to
  // agree with the single touch that begins.
  e.touchCount = 1;
  e.phaseHex = 1;
  e.cgEvent = InputEvent{};
  e.cgEvent->x = 640;
  e.cgEvent->y = 480;
  recognizer().handle(e);
  EXPECT_EQ(recognizer().gestureMatch(), OneDrawGesture::slideTopRight);
  // The pointer is held where the window-system event was, not where the first later pointer event
  // happens to be.
  EXPECT_EQ(recognizer().cursorFreeze().stillPosition(), (ScreenPoint{640, 480}));
  // Every pointer event is answered by a warp back.
  pointer_.sendEvent({PointerEventKind::mouseMoved, ScreenPoint{700, 500}});
  pointer_.sendEvent({PointerEventKind::leftMouseDown, ScreenPoint{710, 500}}, false);
  EXPECT_EQ(pointer_.warps(), (std::vector<ScreenPoint>{{640, 480}, {640, 480}}));
}

TEST(CursorFreeze, WithoutAPointTheFirstPointerEventGivesIt) {
  SimPointerEvents pointer;
  CursorFreeze freeze(pointer);
  freeze.freeze(std::nullopt);
  freeze.freeze(std::nullopt);  // monitors are installed once
  EXPECT_EQ(pointer.globalMonitorCount(), 1u);
  pointer.sendEvent({PointerEventKind::mouseMoved, std::nullopt});  // no location: nothing yet
  EXPECT_FALSE(freeze.stillPosition());
  pointer.sendEvent({PointerEventKind::mouseMoved, ScreenPoint{10, 20}});
  pointer.sendEvent({PointerEventKind::rightMouseDown, ScreenPoint{30, 40}});
  // The first event with a location only sets the point to hold, so just the second one is
  // answered by a warp, back to (10, 20).
  EXPECT_EQ(pointer.warps(), (std::vector<ScreenPoint>{{10, 20}}));
  freeze.unfreeze();
  EXPECT_FALSE(freeze.frozen());
  // Unfreezing also forgets the point, so a later freeze does not pull the pointer back to an old
  // place.
  EXPECT_FALSE(freeze.stillPosition());
  EXPECT_EQ(pointer.globalMonitorCount() + pointer.localMonitorCount(), 0u);
}

}  // namespace
}  // namespace quintrel
