/*
 * Feeds scripted multitouch frames to the tracker and checks which contacts it reports and in
 * which phase. Each test builds a FrameScript, changes settings if it needs to, then sends frames
 * in an order that matters, because the tracker remembers contacts by id from one frame to the
 * next. The results read as "id:phase", with 1 for began, 2 for moved, 4 for stationary and 8 for
 * ended, and "none" when the frame gives no event. The first tests cover phases, names and device
 * data; the rest cover the filters that hide a contact, end it early or let it in late.
 */
#include <gtest/gtest.h>

#include "FrameScript.h"
#include "touch/TouchPhase.h"

namespace quintrel {
namespace {

using test::Contact;
using test::FrameScript;

TEST(MTTouchTracker, PhasesFollowTheStagesAndCountersSumThem) {
  FrameScript s;
  // Stage 3 twice: began then stationary; stage 4 moving and still; stage 7 twice: ended once.
  EXPECT_EQ(s.step({Contact(1, 3, 0.5f, 0.5f)}), "1:1");
  // The same stage gives a different phase here because the tracker already knows id 1, so the
  // answer depends on the earlier frame as well as on the contact.
  EXPECT_EQ(s.step({Contact(1, 3, 0.5f, 0.5f)}), "1:4");
  // A velocity of 0.2 on one axis is enough to count as moving, while 0.05 on both axes in the
  // next step counts as still.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.05f, 0.2f)}), "1:2");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.05f, 0.05f)}), "1:4");
  EXPECT_EQ(s.step({Contact(1, 7, 0.5f, 0.5f)}), "1:8");
  EXPECT_EQ(s.step({Contact(1, 7, 0.5f, 0.5f)}), "none");
  // Stage 0 after the end gives no event either, so one lift-off yields a single phase 8 however
  // many closing frames follow.
  EXPECT_EQ(s.step({Contact(1, 0, 0.5f, 0.5f)}), "none");

  auto e = s.frame({Contact(1, 1, 0.4f, 0.4f), Contact(2, 4, 0.6f, 0.6f).vel(0.3f, 0),
                    Contact(3, 5, 0.6f, 0.2f)});
  ASSERT_TRUE(e);
  // Each phase is counted in its own hex digit: one began adds 0x1, one moved adds 0x10 and one
  // ended adds 0x100, which makes 0x111 for these three contacts.
  EXPECT_EQ(e->phaseHex, 0x111);
  EXPECT_EQ(e->rawPhaseHex, 0x111);
  EXPECT_EQ(e->touchCount, 3);
  // One contact of the three has ended, but the gesture lasts while others are still down.
  EXPECT_FALSE(e->gestureEnded);
  EXPECT_FALSE(e->gestureMoved);  // only one of three moves
  EXPECT_EQ(e->deviceType, DeviceType::internalTrackpad2);
  EXPECT_EQ(e->deviceId, 0x0200000001000000);
  EXPECT_EQ(e->touches[0].deviceWidth, 16000);
  EXPECT_EQ(e->touches[0].touchOrigin, TouchOrigin::mtEvent);
}

TEST(MTTouchTracker, BeginTimestampsNameTouchesUntilTheGestureEnds) {
  FrameScript s;
  auto began = s.frame({Contact(4, 1, 0.5f, 0.5f).at(12.5)});
  ASSERT_TRUE(began);
  // The name uses the contact's own timestamp, 12.5, and not the frame's clock, which is 1 for
  // this first frame.
  EXPECT_EQ(began->touches[0].stringId, "4:12.5");
  EXPECT_EQ(began->touchBeginTimestamps.at(4), 12.5);

  auto moved = s.frame({Contact(4, 4, 0.5f, 0.6f).vel(0.3f, 0.3f).at(13)});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->touches[0].stringId, "4:12.5");
  EXPECT_TRUE(moved->gestureMoved);

  auto ended = s.frame({Contact(4, 5, 0.5f, 0.6f)});
  ASSERT_TRUE(ended);
  // The ending touch still carries its begin time in its name although the map in the same event
  // is already empty, so the name has to be made before the begin times are cleared.
  EXPECT_EQ(ended->touches[0].stringId, "4:12.5");
  EXPECT_TRUE(ended->gestureEnded);
  EXPECT_TRUE(ended->touchBeginTimestamps.empty());

  // A touch never seen beginning has no timestamp in its name.
  auto late = s.frame({Contact(9, 4, 0.5f, 0.5f)});
  ASSERT_TRUE(late);
  EXPECT_EQ(late->touches[0].stringId, "9");
  // A whole number of seconds keeps its ".0", so the text form of the timestamp is part of the
  // name's format.
  EXPECT_EQ(Touch::makeStringId(3, 100.0), "3:100.0");
}

TEST(MTTouchTracker, MissingDeviceAnswersAreLoggedAndReadAsZero) {
  FrameScript s;
  // The model knows this device's kind by its id, so without the id the lookup fails too and
  // deviceType stays empty.
  s.device().info().deviceId.reset();
  s.device().info().sensorSize.reset();
  auto e = s.frame({Contact(1, 1, 0.5f, 0.5f)});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->deviceId, 0);
  EXPECT_FALSE(e->deviceType);
  EXPECT_EQ(e->touches[0].deviceWidth, 0);
  // The order of the lines is checked as well: the id is asked for before the dimensions.
  EXPECT_EQ(s.systemLog().lines(),
            (std::vector<std::string>{"com-vantorel-Quintrel Unable to obtain deviceId",
                                      "com-vantorel-Quintrel Unable to obtain device dimensions"}));
  EXPECT_FALSE(s.tracker().makeTouchEvent(nullptr, {}, 1));
}

TEST(MTTouchTracker, RestingThumbEndsThenHidesThenBeginsAgain) {
  FrameScript s;
  const float thumbY = 0.2f;
  // The thumb is still, low and elongated, 10 by 5, beside a finger higher up. It is reported as
  // ended in its very first frame, so a phase 8 can come without an earlier phase 1 for the same
  // id.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, thumbY).axes(10, 5)}),
            "1:4 2:8");
  ASSERT_TRUE(s.tracker().restingThumb());
  EXPECT_EQ(s.tracker().restingThumb()->id, 2);
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.7f).vel(0, 0.3f), Contact(2, 4, 0.3f, thumbY).axes(10, 5)}),
            "1:2");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.7f).vel(0, 0.3f), Contact(2, 4, 0.3f, thumbY).axes(10, 5)}),
            "1:2");
  // Both fingers move: the thumb is a finger again.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.8f).vel(0, 0.3f),
                    Contact(2, 4, 0.3f, 0.3f).axes(10, 5).vel(0, 0.3f)}),
            "1:2 2:1");
  // The return is announced by one phase 1 even though the raw stage stayed at 4, and from the
  // next frame on the contact follows its velocity like any other.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.8f).vel(0, 0.3f),
                    Contact(2, 4, 0.3f, 0.35f).axes(10, 5).vel(0, 0.3f)}),
            "1:2 2:2");
  EXPECT_FALSE(s.tracker().restingThumb());
}

// Shape matters above the lowest strip: at y 0.2 a 6 by 5 contact is not followed, while the 10 by
// 5 one of the previous test is. Within the strip, at y 0.04, the round default shape is enough.
TEST(MTTouchTracker, ThumbDetectionNeedsTwoToFourStillContactsWithOneLow) {
  struct Case {
    const char* name;
    std::vector<MTTouch> frame;
    bool followed;
  };
  const Case cases[] = {
      {"single low contact", {Contact(1, 4, 0.3f, 0.02f)}, false},
      {"low strip", {Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.04f)}, true},
      {"round contact above the strip", {Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.2f)},
       false},
      {"moving", {Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.02f).vel(0.2f, 0)}, false},
      {"two low contacts", {Contact(1, 4, 0.5f, 0.1f), Contact(2, 4, 0.3f, 0.02f)}, false},
      {"hovering", {Contact(1, 4, 0.5f, 0.6f), Contact(2, 2, 0.3f, 0.02f)}, false},
      {"too long for a thumb",
       {Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.2f).axes(16, 5)}, false},
  };
  // A new script for each case keeps a thumb found in one case from being remembered in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameScript s;
    s.frame(c.frame);
    EXPECT_EQ(s.tracker().restingThumb().has_value(), c.followed);
  }
  // Switched off by the setting; and a mouse never has a thumb.
  FrameScript off;
  // This frame repeats the "low strip" case, which does find a thumb, so the setting here and the
  // device kind below are the only things that can change the answer. The setting must come before
  // the frame, since the tracker is built on first use.
  off.defaults().disableThumbRejection().set(true);
  off.frame({Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.04f)});
  EXPECT_FALSE(off.tracker().restingThumb());
  FrameScript mouse(DeviceType::magicMouse);
  mouse.frame({Contact(1, 4, 0.5f, 0.6f), Contact(2, 4, 0.3f, 0.04f)});
  EXPECT_FALSE(mouse.tracker().restingThumb());
}

TEST(MTTouchTracker, LightTouchBeginsWhenItPressesThrough) {
  FrameScript s;
  EXPECT_EQ(s.step({Contact(1, 1, 0.5f, 0.5f).z(0.3f)}), "none");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).z(0.35f)}), "none");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).z(0.5f)}), "1:1");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).z(0.2f)}), "1:4");  // once through, it stays

  struct Case {
    float setting;
    float filter;
  };
  // A setting of 0 selects the built-in 0.4, while other values are taken as they are. The value
  // -1 turns the filter off, so even a pressure of 0.01 begins at once below.
  for (const Case& c : {Case{0, 0.4f}, Case{-1, -1}, Case{0.7f, 0.7f}}) {
    FrameScript t;
    t.defaults().filterLightTouches().set(c.setting);
    EXPECT_EQ(t.tracker().lightTouchFilter(), c.filter);
  }
  FrameScript off;
  off.defaults().filterLightTouches().set(-1);
  EXPECT_EQ(off.step({Contact(1, 1, 0.5f, 0.5f).z(0.01f)}), "1:1");
}

TEST(MTTouchTracker, LargeTouchEndsOnceAndLiftsSilently) {
  FrameScript s;
  EXPECT_EQ(s.tracker().largeTouchMinorAxis(), 8);
  EXPECT_EQ(s.tracker().largeTouchMajorAxis(), 18);
  EXPECT_EQ(s.step({Contact(1, 1, 0.5f, 0.5f)}), "1:1");
  // Both axes have to exceed their limits: 17 by 9 passes the minor limit of 8 but not the major
  // limit of 18, so the touch goes on, and 19 by 9 ends it.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.2f, 0).axes(17, 9)}), "1:2");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.2f, 0).axes(19, 9)}), "1:8");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.2f, 0).axes(19, 9)}), "none");
  // Shrinking back to finger size does not revive the touch; the id stays silent until its contact
  // has lifted.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f).vel(0.2f, 0).axes(6, 5)}), "none");
  EXPECT_EQ(s.step({Contact(1, 5, 0.5f, 0.5f)}), "none");
  // The id is free again afterwards.
  EXPECT_EQ(s.step({Contact(1, 1, 0.5f, 0.5f)}), "1:1");
  // A large contact that starts large is never seen at all.
  EXPECT_EQ(s.step({Contact(2, 1, 0.5f, 0.5f).axes(20, 10)}), "none");
}

// The strips lie at the left, right and far edges, and movement along an edge does not bring a
// contact in. The last step is the control: a contact in the middle begins normally.
TEST(MTTouchTracker, MouseEdgesAreNeverReported) {
  FrameScript s(DeviceType::magicMouse);
  EXPECT_EQ(s.step({Contact(1, 1, 0.995f, 0.5f)}), "none");
  EXPECT_EQ(s.step({Contact(1, 4, 0.995f, 0.5f).vel(0, 0.3f)}), "none");
  EXPECT_EQ(s.step({Contact(2, 1, 0.005f, 0.5f)}), "none");
  EXPECT_EQ(s.step({Contact(3, 1, 0.5f, 0.985f)}), "none");
  EXPECT_EQ(s.step({Contact(4, 1, 0.5f, 0.5f)}), "4:1");
}

// A contact that begins near a side while another finger is down is taken for a palm. It stays
// hidden at x 0.1 and 0.2, even when moving, and gets its phase 1 once it reaches the middle.
TEST(MTTouchTracker, SidePalmBecomesATouchInTheMiddleOrWhenAlone) {
  {
    FrameScript s(DeviceType::internalTrackpad);
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.1f, 0.5f)}), "1:4");
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.2f, 0.5f).vel(0.2f, 0)}), "1:4");
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.3f).vel(0.2f, 0)}),
              "1:4 2:1");
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.3f).vel(0.2f, 0)}),
              "1:4 2:2");
  }
  {
    FrameScript s(DeviceType::internalTrackpad);
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.9f, 0.5f)}), "1:4");
    EXPECT_EQ(s.step({Contact(2, 4, 0.9f, 0.5f)}), "2:1");  // the only contact left
  }
  {
    // Seen already, then moving to the edge: reported as ended; its lift-off is silent.
    FrameScript s(DeviceType::internalTrackpad);
    // Both contacts have the same normalised position, which would also give them the same
    // absolute one. Setting (0, 0) puts contact 2 far from contact 1 at (5000, 4000), so the
    // neighbour rule stays out of play.
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.5f, 0.5f).abs(0, 0)}), "1:4 2:1");
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.9f, 0.5f).vel(0.3f, 0)}),
              "1:4 2:8");
    EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 5, 0.9f, 0.5f)}), "1:4");
  }
  struct Case {
    const char* name;
    std::optional<DeviceType> kind;
    bool disable;
    Contact other;
    const char* expected;
  };
  const Case cases[] = {
      {"a neighbour within 35 units", DeviceType::internalTrackpad, false,
       Contact(1, 4, 0.12f, 0.5f).abs(1000, 1000), "1:4 2:1"},
      {"an external trackpad", DeviceType::magicTrackpad2, false, Contact(1, 4, 0.5f, 0.5f),
       "1:4 2:1"},
      {"rejection off", DeviceType::internalTrackpad, true, Contact(1, 4, 0.5f, 0.5f), "1:4 2:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameScript s(c.kind);
    s.defaults().disablePalmRejection().set(c.disable);
    // Here contact 2 is reported in each case, unlike in the first block, where it starts at the
    // same place. For the neighbour the offset is 20 units each way, about 28.3 and so under 35;
    // the other two cases keep contact 1 far away at (5000, 4000).
    EXPECT_EQ(s.step({c.other, Contact(2, 1, 0.1f, 0.5f).abs(1020, 1020)}), c.expected);
  }
}

TEST(MTTouchTracker, FarEdgeThumbWaitsBelowPointEight) {
  FrameScript s(DeviceType::internalTrackpad);
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.5f, 0.95f)}), "1:4");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.85f)}), "1:4");
  // The contact is still and its stage is 4, yet it is reported as began, because this is the
  // first frame in which it is let through.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.75f)}), "1:4 2:1");
}

TEST(MTTouchTracker, WristStripDropsBeginningTouchesUntilTheyRise) {
  FrameScript s(DeviceType::magicTrackpad);
  // The sideways velocity keeps contact 2 from being taken for a resting thumb, which must be
  // still, so this checks the wrist rule alone.
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.5f, 0.02f).vel(0.2f, 0)}), "1:4");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.02f).vel(0.2f, 0)}), "1:4");
  EXPECT_EQ(s.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 5, 0.5f, 0.02f)}), "1:4");
  // Alone, nothing counts as a wrist.
  EXPECT_EQ(s.step({Contact(3, 1, 0.5f, 0.02f)}), "3:1");
  // Rising out of the strip lets it through, as a continuing touch.
  FrameScript r(DeviceType::magicTrackpad);
  r.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 1, 0.5f, 0.02f).vel(0.2f, 0)});
  // The answer is 2:2 and not 2:1, unlike contacts released by the palm, far-edge and pressure
  // filters. Code that reads these events can therefore meet a touch whose first phase is moved.
  EXPECT_EQ(r.step({Contact(1, 4, 0.5f, 0.5f), Contact(2, 4, 0.5f, 0.1f).vel(0.2f, 0)}),
            "1:4 2:2");
}

TEST(MTTouchTracker, FrameWithEveryContactFilteredIsNoEvent) {
  // When no contact is left the tracker returns no event at all, not an event with zero touches,
  // and an empty frame gives the same answer.
  FrameScript s;
  EXPECT_FALSE(s.frame({Contact(1, 1, 0.5f, 0.5f).z(0.1f), Contact(2, 1, 0.6f, 0.5f).z(0.1f)}));
  EXPECT_FALSE(s.frame({}));
}

}  // namespace
}  // namespace quintrel
