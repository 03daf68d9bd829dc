/*
 * Turns each gesture event of the window system into one touch event, leaving out a thumb that
 * rests on the bottom edge. makeTouchEvent passes every raw touch through makeTouch, which may
 * rewrite its phase or drop it, and then counts the phases of what is left. Begin times and the
 * set of resting thumbs carry over between calls, so events have to come in order, each one once.
 */
#include "touch/NSTouchTracker.h"

#include <functional>

#include "settings/Defaults.h"
#include "touch/TouchPhase.h"

namespace quintrel {

NSTouchTracker::NSTouchTracker(Defaults& defaults)
    : disablePalmRejection_(defaults.disablePalmRejection().value()) {}

std::int64_t NSTouchTracker::touchId(std::uint64_t identity) {
  return static_cast<std::int64_t>(std::hash<std::uint64_t>{}(identity));
}

TouchEvent NSTouchTracker::makeTouchEvent(const WindowGestureEvent& gestureEvent) {
  TouchEvent event;
  std::vector<int> rawPhases;
  std::vector<int> phases;
  std::size_t moving = 0;
  for (const auto& t : gestureEvent.touches) rawPhases.push_back(t.phase);
  for (const auto& t : gestureEvent.touches) {
    std::optional<Touch> touch = makeTouch(t, gestureEvent.touches.size(), gestureEvent.timestamp);
    if (!touch) continue;
    const int phase = touch->phase;
    if (event.insert(std::move(*touch))) {
      phases.push_back(phase);
      if (phase == TouchPhase::moved) ++moving;
    }
  }
  event.phaseHex = TouchEvent::phaseCounter(phases);
  event.rawPhaseHex = TouchEvent::phaseCounter(rawPhases);
  // Two ended touches count 0x200, whose low byte is zero, so the gesture is over; one ended and
  // one moved count 0x110, so it goes on. With no touch left the counter is 0 and the event is not
  // marked ended.
  if (event.phaseHex >= 1 && (event.phaseHex & 0xFF) == 0) {
    touchBeginTimestamps_.clear();
    event.gestureEnded = true;
  }
  event.timestamp = gestureEvent.timestamp;
  event.touchBeginTimestamps = touchBeginTimestamps_;
  event.gestureMoved = event.touches.size() == moving;
  event.deviceId = gestureEvent.deviceId;
  event.touchCount = static_cast<std::int64_t>(event.touches.size());
  event.cgEvent = gestureEvent.event;
  return event;
}

std::optional<Touch> NSTouchTracker::makeTouch(const WindowGestureEvent::Touch& t,
                                               std::size_t count, double timestamp) {
  const std::int64_t id = touchId(t.identity);
  int phase = t.phase;
  if (phase != TouchPhase::none) {
    if (restingBottomThumb_.contains(id)) {
      if (count == 1) {
        phase = TouchPhase::began;
      } else if (phase == TouchPhase::ended) {
        phase = TouchPhase::none;
      } else if (t.pos.y > 0.08f) {
        // A thumb comes to rest below 0.03 but is let go only above 0.08, so small movements
        // between the two do not flip it. It comes back as began, which gives it a new begin time.
        phase = TouchPhase::began;
      } else {
        phase = TouchPhase::none;
      }
      if (phase == TouchPhase::began || t.phase == TouchPhase::ended || count == 1) {
        restingBottomThumb_.erase(id);
      }
    } else if (t.pos.y < 0.03f && count >= 2) {
      auto begin = touchBeginTimestamps_.find(id);
      if (begin != touchBeginTimestamps_.end() && timestamp - begin->second > 0.1) {
        restingBottomThumb_.insert(id);
        // Reported as ended this once, so readers see the touch finish before it goes missing from
        // later frames.
        phase = TouchPhase::ended;
      }
    }
  }
  if (phase == TouchPhase::began) touchBeginTimestamps_[id] = timestamp;
  if (phase == TouchPhase::none) return std::nullopt;

  std::optional<double> begin;
  if (auto it = touchBeginTimestamps_.find(id); it != touchBeginTimestamps_.end()) {
    begin = it->second;
  }
  Touch touch;
  touch.stringId = Touch::makeStringId(id, begin);
  // The begin time has to be looked up before this erase, so that the ended touch keeps the string
  // id of its earlier frames.
  if (phase == TouchPhase::ended) touchBeginTimestamps_.erase(id);
  touch.pos = t.pos;
  touch.phase = phase;
  touch.rawPhase = t.phase;
  touch.deviceWidth = t.deviceWidth;
  touch.deviceHeight = t.deviceHeight;
  touch.id = id;
  touch.touchOrigin = TouchOrigin::nsEvent;
  return touch;
}

}  // namespace quintrel
