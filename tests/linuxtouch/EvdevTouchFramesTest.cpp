/*
 * Feeds evdev multitouch events into the frame builder and checks the contact frames that come
 * out. Events change slot state, and a SYN_REPORT turns that state into one frame, or none when
 * nothing is down and nothing has ended. Contacts move through stages: 3 when a touch begins, 4
 * while it lasts, 7 when it ends, and 2 while a finger only hovers. The recorder keeps the frames
 * in order, so tests send a sequence first and then compare frames by index.
 */
#include "backends/linux/EvdevTouchFrames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace quintrel {
namespace {

// A 100 x 60 mm pad at 10 units per mm, two slots, pressure 0..255, contact axes in position
// units.
TouchpadAxes smallPad() {
  TouchpadAxes axes;
  axes.slots = 2;
  // Minimum, maximum and units per millimetre: 1000 units at 10 per millimetre make the 100 mm
  // width.
  axes.x = {0, 1000, 10};
  axes.y = {0, 600, 10};
  axes.pressure = AbsAxis{0, 255, 0};
  axes.touchMajor = AbsAxis{0, 255, 0};
  axes.touchMinor = AbsAxis{0, 255, 0};
  axes.hasTouchButton = true;
  return axes;
}

// One delivered frame, with its contacts copied, since a span owns nothing and may not outlast the
// callback.
struct Frame {
  std::vector<MTTouch> contacts;
  double time = 0;
};

struct Recorder {
  // The callback captures this recorder's address, so a recorder must stay where it was built and
  // not be copied or moved.
  explicit Recorder(const TouchpadAxes& axes)
      : frames(axes, [this](std::span<const MTTouch> c, double t) {
          seen.push_back({{c.begin(), c.end()}, t});
        }) {}

  // Events of one frame as (type, code, value), ended by a SYN_REPORT at `time`.
  void frame(double time, std::initializer_list<std::array<int, 3>> events) {
    for (const auto& [type, code, value] : events) send(time, type, code, value);
    send(time, EV_SYN, SYN_REPORT, 0);
  }
  void send(double time, int type, int code, int value) {
    input_event e{};
    e.input_event_sec = static_cast<decltype(e.input_event_sec)>(time);
    // The half added before the cast rounds to the nearest microsecond. The fraction of 1.2 is
    // held as slightly under 0.2, and plain truncation would give 199999 instead of 200000.
    e.input_event_usec =
        static_cast<decltype(e.input_event_usec)>((time - static_cast<double>(e.input_event_sec)) * 1e6 + 0.5);
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    e.value = value;
    frames.feed(e);
  }
  // "id:stage" of each contact of frame `n`.
  std::vector<std::pair<int, unsigned>> stages(std::size_t n) const {
    // A frame that was never delivered makes at() throw, rather than read past the end.
    std::vector<std::pair<int, unsigned>> out;
    for (const auto& c : seen.at(n).contacts) out.emplace_back(c.pathIndex, c.stage);
    return out;
  }

  EvdevTouchFrames frames;
  std::vector<Frame> seen;
};

using Stages = std::vector<std::pair<int, unsigned>>;

TEST(EvdevTouchFrames, OneFingerBecomesAContactPathWithPlaceSizeAndSpeed) {
  Recorder r(smallPad());
  r.frame(1.0, {{EV_ABS, ABS_MT_SLOT, 0},
                {EV_ABS, ABS_MT_TRACKING_ID, 40},
                {EV_ABS, ABS_MT_POSITION_X, 250},
                {EV_ABS, ABS_MT_POSITION_Y, 150},
                {EV_ABS, ABS_MT_PRESSURE, 51},
                {EV_ABS, ABS_MT_TOUCH_MAJOR, 120},
                {EV_ABS, ABS_MT_TOUCH_MINOR, 80},
                {EV_KEY, BTN_TOUCH, 1},
                {EV_KEY, BTN_TOOL_FINGER, 1}});
  r.frame(1.5, {{EV_ABS, ABS_MT_POSITION_X, 350}});  // 10 % of the width in half a second
  r.frame(1.6, {{EV_ABS, ABS_MT_PRESSURE, 60}});      // presses; does not move
  r.frame(1.7, {{EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_KEY, BTN_TOUCH, 0}});
  r.frame(1.8, {});  // nothing down: no frame

  // Five reports give four frames: the lift still gets one of its own, the empty report after it
  // does not.
  ASSERT_EQ(r.seen.size(), 4u);
  EXPECT_EQ(r.stages(0), (Stages{{40, 3}}));
  EXPECT_EQ(r.stages(1), (Stages{{40, 4}}));
  EXPECT_EQ(r.stages(2), (Stages{{40, 4}}));
  EXPECT_EQ(r.stages(3), (Stages{{40, 7}}));

  const MTTouch& first = r.seen[0].contacts[0];
  EXPECT_DOUBLE_EQ(r.seen[0].time, 1.0);
  EXPECT_FLOAT_EQ(first.normalizedVector.position.x, 0.25f);
  // 150 of 600 is a quarter from the top in evdev's downward axis, hence 0.75 from the bottom.
  EXPECT_FLOAT_EQ(first.normalizedVector.position.y, 0.75f);  // y grows upwards
  // 250 units at 10 per millimetre are 25 mm, or 2500 hundredths.
  EXPECT_FLOAT_EQ(first.absoluteVector.position.x, 2500);      // hundredths of a millimetre
  EXPECT_FLOAT_EQ(first.absoluteVector.position.y, 4500);
  // Pressure 51 of 255 is 0.2 and reads 0.8, four times the share. The later 60 of 255 gives 0.941
  // by the same factor.
  EXPECT_FLOAT_EQ(first.zTotal, 0.8f);  // a fifth of the range reads firm
  EXPECT_FLOAT_EQ(first.majorAxis, 12);  // millimetres
  EXPECT_FLOAT_EQ(first.minorAxis, 8);

  const MTTouch& moved = r.seen[1].contacts[0];
  // From 0.25 to 0.35 of the width in 0.5 s is 0.2 widths per second. The tolerance allows for
  // times that pass through whole microseconds.
  EXPECT_NEAR(moved.normalizedVector.velocity.x, 0.2f, 1e-4);
  EXPECT_FLOAT_EQ(moved.normalizedVector.velocity.y, 0);
  // Only the pressure changed in this frame, so the speed falls back to zero instead of keeping
  // the last value.
  EXPECT_FLOAT_EQ(r.seen[2].contacts[0].normalizedVector.velocity.x, 0);
  EXPECT_FLOAT_EQ(r.seen[2].contacts[0].zTotal, 0.94117647f);
  // The lift is reported where the finger last was.
  EXPECT_FLOAT_EQ(r.seen[3].contacts[0].normalizedVector.position.x, 0.35f);
}

TEST(EvdevTouchFrames, ASlotThatChangesContactInOneFrameEndsTheOldAndStartsTheNew) {
  Recorder r(smallPad());
  // No slot is selected here: events go to the first slot until an ABS_MT_SLOT says otherwise.
  r.frame(1.0, {{EV_ABS, ABS_MT_TRACKING_ID, 1}, {EV_ABS, ABS_MT_POSITION_X, 100}});
  r.frame(1.1, {{EV_ABS, ABS_MT_TRACKING_ID, 2}, {EV_ABS, ABS_MT_POSITION_X, 900}});
  // Lifting and touching again within one report has the same effect as changing the tracking id
  // directly.
  r.frame(1.2, {{EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_ABS, ABS_MT_TRACKING_ID, 3}});
  ASSERT_EQ(r.seen.size(), 3u);
  // The ended contact comes before the new one, both in the same frame.
  EXPECT_EQ(r.stages(1), (Stages{{1, 7}, {2, 3}}));
  // The old contact ends at its own last place, 100 of 1000, not at the 900 that arrived with its
  // successor.
  EXPECT_FLOAT_EQ(r.seen[1].contacts[0].normalizedVector.position.x, 0.1f);
  // Measured from the old contact, the jump of 0.8 widths in 0.1 s would have read as a speed of
  // 8.
  EXPECT_FLOAT_EQ(r.seen[1].contacts[1].normalizedVector.velocity.x, 0);  // new: no speed
  EXPECT_EQ(r.stages(2), (Stages{{2, 7}, {3, 3}}));
}

TEST(EvdevTouchFrames, HoveringFingersAreInRangeButNotTouching) {
  TouchpadAxes axes = smallPad();
  axes.distance = AbsAxis{0, 5, 0};
  Recorder r(axes);
  r.frame(1.0, {{EV_ABS, ABS_MT_TRACKING_ID, 1}, {EV_ABS, ABS_MT_DISTANCE, 2},
                {EV_KEY, BTN_TOUCH, 0}});
  // Zero distance alone is not a touch while BTN_TOUCH is up, so the stage stays 2. The touch
  // begins with the button in the next frame.
  r.frame(1.1, {{EV_ABS, ABS_MT_DISTANCE, 0}});  // BTN_TOUCH still up
  r.frame(1.2, {{EV_KEY, BTN_TOUCH, 1}});
  r.frame(1.3, {});
  ASSERT_EQ(r.seen.size(), 4u);
  EXPECT_EQ(r.stages(0), (Stages{{1, 2}}));
  EXPECT_EQ(r.stages(1), (Stages{{1, 2}}));
  EXPECT_EQ(r.stages(2), (Stages{{1, 3}}));
  EXPECT_EQ(r.stages(3), (Stages{{1, 4}}));
}

TEST(EvdevTouchFrames, FingersCountedBeyondTheSlotsAreReportedAtTheFirstFingersPlace) {
  Recorder r(smallPad());
  // The triple-tap tool counts three fingers but the pad has two slots, so one contact is made up,
  // with an id from kUntrackedIdBase and the first finger's position.
  r.frame(1.0, {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 1},
                {EV_ABS, ABS_MT_POSITION_X, 500}, {EV_ABS, ABS_MT_SLOT, 1},
                {EV_ABS, ABS_MT_TRACKING_ID, 2}, {EV_KEY, BTN_TOOL_TRIPLETAP, 1}});
  r.frame(1.1, {{EV_KEY, BTN_TOOL_DOUBLETAP, 1}, {EV_KEY, BTN_TOOL_TRIPLETAP, 0}});
  r.frame(1.2, {});
  constexpr int extra = EvdevTouchFrames::kUntrackedIdBase;
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.stages(0), (Stages{{1, 3}, {2, 3}, {extra, 3}}));
  EXPECT_FLOAT_EQ(r.seen[0].contacts[2].normalizedVector.position.x, 0.5f);
  // The count falls to two, which the slots cover, so the made-up contact ends with a stage 7 like
  // a real one.
  EXPECT_EQ(r.stages(1), (Stages{{1, 4}, {2, 4}, {extra, 7}}));
  EXPECT_EQ(r.stages(2), (Stages{{1, 4}, {2, 4}}));
}

TEST(EvdevTouchFrames, EventsForMissingSlotsAndAfterAnOverflowAreDropped) {
  Recorder r(smallPad());
  r.frame(1.0, {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 1},
                {EV_ABS, ABS_MT_SLOT, 7}, {EV_ABS, ABS_MT_TRACKING_ID, 9},
                {EV_ABS, ABS_MT_POSITION_X, 300}, {EV_ABS, ABS_MT_SLOT, -1},
                {EV_ABS, ABS_MT_TRACKING_ID, 10}});
  // Two events for slot 7 and one for slot -1 are counted; the slot selections themselves are not.
  EXPECT_EQ(r.frames.droppedEvents(), 3u);
  r.send(1.1, EV_ABS, ABS_MT_POSITION_X, 800);  // slot -1 is still selected: dropped
  // From SYN_DROPPED to the next SYN_REPORT everything is discarded, as evdev requires. The slot
  // selection and the lift in between bring the count from 4 to 6.
  r.send(1.1, EV_SYN, SYN_DROPPED, 0);
  r.send(1.1, EV_ABS, ABS_MT_SLOT, 0);
  r.send(1.1, EV_ABS, ABS_MT_TRACKING_ID, -1);
  r.send(1.1, EV_SYN, SYN_REPORT, 0);  // ends the partial state: no frame
  r.frame(1.2, {});
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.stages(0), (Stages{{1, 3}}));
  // The contact goes on, because the lift sent after the overflow was discarded with the rest.
  EXPECT_EQ(r.stages(1), (Stages{{1, 4}}));
  // Still 0, since neither 300 nor 800 was sent while slot 0 was selected.
  EXPECT_FLOAT_EQ(r.seen[1].contacts[0].normalizedVector.position.x, 0);
  EXPECT_EQ(r.frames.droppedEvents(), 6u);
}

TEST(EvdevTouchFrames, ADeviceThatGoesAwayEndsEveryContactInOneLastFrame) {
  Recorder r(smallPad());
  r.frame(1.0, {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 1},
                {EV_ABS, ABS_MT_SLOT, 1}, {EV_ABS, ABS_MT_TRACKING_ID, 2},
                {EV_KEY, BTN_TOOL_TRIPLETAP, 1}});
  // Ends both tracked contacts and the made-up third at the time given, without waiting for a
  // SYN_REPORT.
  r.frames.endAll(2.0);
  // Nothing is left to report, so this adds no frame and endAll's stays the last.
  r.frame(2.1, {});
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.stages(1),
            (Stages{{1, 7}, {2, 7}, {EvdevTouchFrames::kUntrackedIdBase, 7}}));
  EXPECT_DOUBLE_EQ(r.seen[1].time, 2.0);
  EXPECT_EQ(r.frames.activeContacts(), 0);
}

TEST(TouchpadAxes, SensorSizeComesFromTheResolutionOrAnAssumedWidth) {
  TouchpadAxes axes = smallPad();
  EXPECT_EQ(axes.problem(), "");
  EXPECT_EQ(axes.sensorSize().width, 10000);
  EXPECT_EQ(axes.sensorSize().height, 6000);
  axes.y.resolution = 0;
  EXPECT_EQ(axes.sensorSize().width, 10000);
  // Without a resolution of its own, the height still comes out at 60 mm, in proportion to the
  // width: 600 units against 1000 for 100 mm.
  EXPECT_EQ(axes.sensorSize().height, 6000);
  axes.slots = 0;
  EXPECT_EQ(axes.problem(), "no multitouch slots (ABS_MT_SLOT)");
  // Restored so that the y range is the only thing wrong in the next check.
  axes.slots = 2;
  // Equal ends leave no span to scale positions by, so the range counts as empty.
  axes.y = {5, 5, 0};
  EXPECT_EQ(axes.problem(), "empty ABS_MT_POSITION_Y range");
}

}  // namespace
}  // namespace quintrel
