/*
 * Converts each contact frame into one TouchEvent by way of per-contact state kept between frames.
 * makeTouchEvent first advances the resting-thumb state for the frame, then passes each contact
 * through makeTouch, where rawPhase turns the framework's stage into a phase and filterPhase may
 * suppress or change it. The id sets remember which contacts are being held back, keyed by
 * pathIndex, so frames must arrive in order and none of this may run concurrently. Surviving
 * touches, their phases and their begin times are then gathered into the event.
 */
#include "touch/MTTouchTracker.h"

#include <algorithm>
#include <cmath>

#include "ports/MultitouchFramework.h"
#include "ports/SystemLog.h"
#include "settings/Defaults.h"
#include "touch/TouchPhase.h"

namespace quintrel {

namespace {

constexpr float kMovingSpeed = 0.1f;

// Resting thumbs are looked for, and kept, just while 2 to 4 contacts are down.
bool hasThumbCount(std::size_t count) { return count >= 2 && count <= 4; }

float distance(const MTTouch& a, const MTTouch& b) {
  const float dx = a.absoluteVector.position.x - b.absoluteVector.position.x;
  const float dy = a.absoluteVector.position.y - b.absoluteVector.position.y;
  return std::sqrt(dx * dx + dy * dy);
}

// No other contact of the frame lies within `radius` sensor units.
bool isIsolated(const MTTouch& contact, std::span<const MTTouch> contacts, float radius) {
  // The pathIndex test keeps a contact from being compared with itself. A neighbour exactly at the
  // radius counts as near: with radius 35, an offset of (21, 28) is 35 away, so the contact is not
  // isolated.
  return std::none_of(contacts.begin(), contacts.end(), [&](const MTTouch& other) {
    return other.pathIndex != contact.pathIndex && distance(contact, other) <= radius;
  });
}

}  // namespace

// The axes are tested separately, so a diagonal speed of (0.09, 0.09) does not count as moving
// although its length is about 0.13.
bool isMoving(const MTTouch& contact) {
  return std::fabs(contact.normalizedVector.velocity.x) > kMovingSpeed ||
         std::fabs(contact.normalizedVector.velocity.y) > kMovingSpeed;
}

MTTouchTracker::MTTouchTracker(DevicesModel& devicesModel, Defaults& defaults,
                               SystemLog& systemLog)
    : disableThumbRejection_(defaults.disableThumbRejection().value()),
      disablePalmRejection_(defaults.disablePalmRejection().value()),
      devicesModel_(devicesModel),
      systemLog_(systemLog) {
  // Zero selects the default, giving 0.4 for light touches and 8 by 18 for large ones. A negative
  // setting turns a filter off, since filterPhase applies each one just when its threshold is
  // above zero.
  const float light = defaults.filterLightTouches().value();
  lightTouchFilter_ = light == 0 ? 0.4f : light;
  const float large = defaults.filterLargeTouches().value();
  largeTouchMinorAxis_ = large == 0 ? 8.0f : large;
  largeTouchMajorAxis_ = largeTouchMinorAxis_ + 10;
}

std::optional<TouchEvent> MTTouchTracker::makeTouchEvent(MultitouchDevice* device,
                                                         std::span<const MTTouch> contacts,
                                                         double timestamp) {
  if (device == nullptr) return std::nullopt;
  std::uint64_t deviceId = 0;
  if (auto id = device->deviceId()) {
    deviceId = *id;
  } else {
    systemLog_.log(SystemLogLevel::error, "com-vantorel-Quintrel Unable to obtain deviceId");
  }
  SensorSize size;
  if (auto dims = device->sensorSurfaceDimensions()) {
    size = *dims;
  } else {
    systemLog_.log(SystemLogLevel::error,
                   "com-vantorel-Quintrel Unable to obtain device dimensions");
  }
  const std::optional<DeviceType> kind = devicesModel_.deviceType(deviceId);
  // Must run once per frame and before the loop below, because filterPhase reads the thumb state
  // for each contact and the state moves one step per call.
  if (isTrackpadKind(kind) && !disableThumbRejection_) updateRestingThumb(contacts);

  TouchEvent event;
  std::vector<int> rawPhases;
  std::vector<int> phases;
  rawPhases.reserve(contacts.size());
  std::size_t moving = 0;
  for (const MTTouch& contact : contacts) {
    int raw = 0;
    std::optional<Touch> touch = makeTouch(contact, kind, size, contacts, raw);
    // Recorded even for contacts that are filtered out, so rawPhaseHex covers the whole frame
    // while phaseHex covers the accepted touches.
    rawPhases.push_back(raw);
    if (!touch) continue;
    const int phase = touch->phase;
    if (event.insert(std::move(*touch))) {
      phases.push_back(phase);
      if (isMoving(contact)) ++moving;
    }
  }
  if (event.touches.empty()) return std::nullopt;

  event.phaseHex = TouchEvent::phaseCounter(phases);
  event.rawPhaseHex = TouchEvent::phaseCounter(rawPhases);
  // A zero low byte in the phase counter is taken as the end of the gesture; dropping the begin
  // times keeps them from leaking into the next one.
  if ((event.phaseHex & 0xFF) == 0) {
    touchBeginTimestamps_.clear();
    event.gestureEnded = true;
  }
  event.timestamp = timestamp;
  event.touchBeginTimestamps = touchBeginTimestamps_;
  // Compares with all contacts, rejected ones included: with three contacts, one rejected and two
  // moving, this is false.
  event.gestureMoved = contacts.size() == moving;
  event.deviceId = static_cast<std::int64_t>(deviceId);
  event.deviceType = kind;
  event.touchCount = static_cast<std::int64_t>(event.touches.size());
  return event;
}

// Derives a phase from the stage and from what was seen before. A path with stages 3, 4, 5, 6
// gives began, then moved or stationary, then ended, then none, because set insertion succeeds
// just the first time. Stage 4 clears both sets, so a later start or end on the same path is
// reported anew.
int MTTouchTracker::rawPhase(const MTTouch& contact) {
  const std::int32_t id = contact.pathIndex;
  switch (contact.stage) {
    case 1:
    case 2:
    case 3:
      endedTouches_.erase(id);
      return startedTouches_.insert(id).second ? TouchPhase::began : TouchPhase::stationary;
    case 5:
    case 6:
    case 7:
      startedTouches_.erase(id);
      return endedTouches_.insert(id).second ? TouchPhase::ended : TouchPhase::none;
    default:
      startedTouches_.erase(id);
      endedTouches_.erase(id);
      if (contact.stage == 4) return isMoving(contact) ? TouchPhase::moved : TouchPhase::stationary;
      return TouchPhase::none;
  }
}

std::optional<Touch> MTTouchTracker::makeTouch(const MTTouch& contact,
                                               std::optional<DeviceType> kind, SensorSize size,
                                               std::span<const MTTouch> contacts,
                                               int& rawPhaseOut) {
  const int raw = rawPhase(contact);
  rawPhaseOut = raw;
  const int phase = filterPhase(contact, raw, kind, contacts);
  if (phase == TouchPhase::none) return std::nullopt;

  const std::int64_t id = contact.pathIndex;
  // The begin time is stored before the lookup so that a starting touch already has it in its
  // string id. A contact that filterPhase restarts gets the time of this frame, not of its first
  // contact.
  if (phase == TouchPhase::began) touchBeginTimestamps_[id] = contact.timestamp;
  std::optional<double> begin;
  if (auto it = touchBeginTimestamps_.find(id); it != touchBeginTimestamps_.end()) {
    begin = it->second;
  }
  Touch touch;
  touch.stringId = Touch::makeStringId(id, begin);
  // Erased after the string id is built, so the ending touch is still identified with its begin
  // time.
  if (phase == TouchPhase::ended) touchBeginTimestamps_.erase(id);
  touch.pos = {contact.normalizedVector.position.x, contact.normalizedVector.position.y};
  touch.absPos = TouchPoint{contact.absoluteVector.position.x, contact.absoluteVector.position.y};
  touch.velocity =
      TouchPoint{contact.normalizedVector.velocity.x, contact.normalizedVector.velocity.y};
  touch.phase = phase;
  touch.rawPhase = raw;
  touch.deviceWidth = static_cast<float>(size.width);
  touch.deviceHeight = static_cast<float>(size.height);
  touch.id = id;
  touch.touchOrigin = TouchOrigin::mtEvent;
  return touch;
}

// Follows at most one thumb. A candidate is adopted in state begin, goes to resting or end on the
// next frame, and is forgotten on the frame after end or as soon as its contact disappears.
void MTTouchTracker::updateRestingThumb(std::span<const MTTouch> contacts) {
  const std::size_t count = contacts.size();
  if (!restingThumb_) {
    if (!hasThumbCount(count)) return;
    const MTTouch* low = nullptr;
    for (const MTTouch& c : contacts) {
      if (c.normalizedVector.position.y < 0.25f) {
        if (low != nullptr) return;  // more than one: no telling which is the thumb
        low = &c;
      }
    }
    if (low == nullptr) return;
    if (low->stage != 3 && low->stage != 4) return;
    // A zero minor axis gives ratio 0, which is not thumb-shaped. Axes of 12 and 8 give 1.5, which
    // is. Below 0.05 in height the shape does not matter.
    const float ratio = low->minorAxis != 0 ? low->majorAxis / low->minorAxis : 0;
    const bool thumbShaped = ratio > 1.3f && ratio < 3.0f;
    if (!(low->normalizedVector.position.y < 0.05f || thumbShaped)) return;
    if (isMoving(*low)) return;
    restingThumb_ = Thumb{low->pathIndex, RestingThumbState::begin};
    return;
  }

  auto it = std::find_if(contacts.begin(), contacts.end(),
                         [&](const MTTouch& c) { return c.pathIndex == restingThumb_->id; });
  // State end lasts a single frame, long enough for filterPhase to report the contact as began
  // once.
  if (it == contacts.end() || restingThumb_->state == RestingThumbState::end) {
    restingThumb_.reset();
    return;
  }
  const MTPoint pos = it->normalizedVector.position;
  RestingThumbState& state = restingThumb_->state;
  // The order matters: reaching the centre, a wrong contact count or a frame where all contacts
  // move ends the thumb even from begin. The looser limit of 0.5 applies just to a thumb already
  // resting, so one at (0.6, 0.2) first goes from begin to resting and ends a frame later.
  if (pos.x > 0.3f && pos.x < 0.7f && pos.y > 0.3f && pos.y < 0.7f) {
    state = RestingThumbState::end;
  } else if (!hasThumbCount(count)) {
    state = RestingThumbState::end;
  } else if (std::all_of(contacts.begin(), contacts.end(),
                         [](const MTTouch& c) { return isMoving(c); })) {
    state = RestingThumbState::end;
  } else if (state == RestingThumbState::begin) {
    state = RestingThumbState::resting;
  } else if (state == RestingThumbState::resting && (pos.x > 0.5f || pos.y > 0.5f)) {
    state = RestingThumbState::end;
  }
}

int MTTouchTracker::edgeRejection(IdSet& set, const MTTouch& contact, int phase,
                                  std::size_t count, bool inZone, bool backInside,
                                  float isolation, std::span<const MTTouch> contacts) {
  // A contact already rejected by an earlier filter leaves the set unchanged, so an id held here
  // stays held.
  if (phase == TouchPhase::none) return TouchPhase::none;
  const std::int32_t id = contact.pathIndex;
  if (set.contains(id)) {
    // Alone on the surface or back in the middle: it is a finger after all. Its end is
    // not reported, since its start never was.
    if (count == 1) {
      set.erase(id);
      return TouchPhase::began;
    }
    if (phase == TouchPhase::ended) {
      set.erase(id);
      return TouchPhase::none;
    }
    // The release zone lies further in than the rejection zone, which prevents flicker at the
    // border: a palm caught at x 0.1 stays rejected at 0.2 and comes back as began at 0.4.
    if (backInside) {
      set.erase(id);
      return TouchPhase::began;
    }
    return TouchPhase::none;
  }
  if (inZone && count >= 2 && isIsolated(contact, contacts, isolation)) {
    set.insert(id);
    // A contact caught on its first frame is hidden silently; one already reported gets an ended
    // so that receivers let go of it.
    return phase == TouchPhase::began ? TouchPhase::none : TouchPhase::ended;
  }
  return phase;
}

// Runs the filters as a chain, each taking the phase the previous one left: thumb, side palm, far
// edge, light, large, then mouse borders or wrist. Moving a filter changes which sets are updated,
// since most stages skip a phase of none.
int MTTouchTracker::filterPhase(const MTTouch& contact, int phase, std::optional<DeviceType> kind,
                                std::span<const MTTouch> contacts) {
  const std::int32_t id = contact.pathIndex;
  const std::size_t count = contacts.size();
  const float x = contact.normalizedVector.position.x;
  const float y = contact.normalizedVector.position.y;

  if (restingThumb_ && restingThumb_->id == id) {
    switch (restingThumb_->state) {
      case RestingThumbState::begin:
        // In stage 4 the contact may already have been reported, so it is ended; in an earlier
        // stage its start is simply withheld.
        phase = contact.stage == 4 ? TouchPhase::ended : TouchPhase::none;
        break;
      case RestingThumbState::end: phase = TouchPhase::began; break;
      case RestingThumbState::resting: phase = TouchPhase::none; break;
    }
  }

  if (!disablePalmRejection_ && kind && isBuiltInKind(*kind)) {
    phase = edgeRejection(restingPalm_, contact, phase, count, x < 0.15f || x > 0.85f,
                          x > 0.3f && x < 0.7f, 35, contacts);
    phase = edgeRejection(restingTopThumb_, contact, phase, count, y > 0.9f, y < 0.8f, 40,
                          contacts);
  }

  if (lightTouchFilter_ > 0 && phase != TouchPhase::none) {
    if (phase == TouchPhase::ended) {
      tooLightTouches_.erase(id);
    } else if (phase == TouchPhase::began) {
      // Pressure is tested at the start. With a filter of 0.4, a contact starting at 0.3 is held
      // and reported as began once it reaches 0.4, whereas one that started firmly may weaken
      // later without being dropped.
      if (contact.zTotal < lightTouchFilter_) {
        tooLightTouches_.insert(id);
        phase = TouchPhase::none;
      }
    } else if (phase == TouchPhase::moved || phase == TouchPhase::stationary) {
      if (tooLightTouches_.contains(id)) {
        if (contact.zTotal >= lightTouchFilter_) {
          tooLightTouches_.erase(id);
          phase = TouchPhase::began;
        } else {
          phase = TouchPhase::none;
        }
      }
    }
  }

  if (largeTouchMinorAxis_ > 0 && phase != TouchPhase::none) {
    // Once large, a contact stays hidden until its end, even if it shrinks. Both axes must exceed
    // their limits: with the defaults 9 by 20 is large, 9 by 17 is not.
    if (largeTouches_.contains(id)) {
      if (phase == TouchPhase::ended) largeTouches_.erase(id);
      phase = TouchPhase::none;
    } else if (contact.minorAxis > largeTouchMinorAxis_ &&
               contact.majorAxis > largeTouchMajorAxis_) {
      largeTouches_.insert(id);
      phase = phase == TouchPhase::began ? TouchPhase::none : TouchPhase::ended;
    }
  }

  if (phase == TouchPhase::none) return TouchPhase::none;

  if (isMouseKind(kind)) {
    // Mice drop contacts at the left, right and far borders; the near border is not tested, and
    // the wrist rule below is not reached.
    if (x > 0.99f || x < 0.01f || y > 0.98f) return TouchPhase::none;
    return phase;
  }
  if (count >= 2) {
    // A wrist is recognised by starting in the lowest 3 percent while another contact is down. A
    // finger that started higher and slides into the strip is not in the set and keeps its phase.
    if (y < 0.03f) {
      if (phase == TouchPhase::began) {
        wristTouches_.insert(id);
        return TouchPhase::none;
      }
      if (wristTouches_.contains(id)) return TouchPhase::none;
    } else {
      wristTouches_.erase(id);
    }
    if (phase == TouchPhase::ended) wristTouches_.erase(id);
  }
  return phase;
}

}  // namespace quintrel
