/*
 * Turns a touchpad's evdev events into frames of contacts for a sink. Events only update the
 * slots, the finger count and the touch button; a SYN_REPORT then makes emitFrame walk the slots,
 * work out stage, position and velocity, and send the frame. Slots keep their values between
 * frames because the kernel sends only changes. Fingers that the pad counts without giving them a
 * slot are added as extra contacts, and a contact that was reported also gets a closing touch when
 * it ends.
 */
#include "backends/linux/EvdevTouchFrames.h"

#include <algorithm>
#include <cmath>

namespace quintrel {

namespace {

// Stages of a contact path as the touch side reads them.
constexpr std::uint32_t kHoverInRange = 2;
constexpr std::uint32_t kMakeTouch = 3;
constexpr std::uint32_t kTouching = 4;
constexpr std::uint32_t kOutOfRange = 7;

// A firm finger presses well under the top of a pad's pressure range; a tenth of the range
// already reads as the framework's 0.4, the light-touch filter's default.
constexpr float kPressureGain = 4.0f;

double seconds(const input_event& e) {
  return static_cast<double>(e.input_event_sec) + static_cast<double>(e.input_event_usec) * 1e-6;
}

// Zero doubles as "not a finger tool", which feed() uses to pass over other keys.
int fingersForTool(unsigned code) {
  switch (code) {
    case BTN_TOOL_FINGER: return 1;
    case BTN_TOOL_DOUBLETAP: return 2;
    case BTN_TOOL_TRIPLETAP: return 3;
    case BTN_TOOL_QUADTAP: return 4;
    case BTN_TOOL_QUINTTAP: return 5;
    default: return 0;
  }
}

}  // namespace

EvdevTouchFrames::EvdevTouchFrames(const TouchpadAxes& axes, FrameSink sink)
    : axes_(axes), size_(axes.sensorSize()), sink_(std::move(sink)) {
  // Slots beyond the cap have no storage; feed() discards their events.
  slotCount_ = std::min(axes.slots, kMaxSlots);
  // With a range of 200 the scale is 0.02, so a pressure 50 above the minimum already reaches 1
  // and a firmer one is clamped there.
  if (axes.pressure && axes.pressure->range() > 0) {
    pressureScale_ = kPressureGain / static_cast<float>(axes.pressure->range());
  }
  // Contact axes share the position's units: millimetres through the x resolution, or the
  // assumed width when the device gives none.
  axisScale_ = axes.x.resolution > 0 ? 1.0f / static_cast<float>(axes.x.resolution)
                                     : static_cast<float>(size_.width) / 100.0f /
                                           static_cast<float>(axes.x.range());
}

// With a minimum of 100 and a range of 1000, x = 350 gives 0.25.
float EvdevTouchFrames::normalisedX(std::int32_t x) const {
  return std::clamp(static_cast<float>(x - axes_.x.minimum) / static_cast<float>(axes_.x.range()),
                    0.0f, 1.0f);
}

// evdev's y grows downwards; the touch side's origin is the bottom left.
float EvdevTouchFrames::normalisedY(std::int32_t y) const {
  return 1.0f - std::clamp(static_cast<float>(y - axes_.y.minimum) /
                               static_cast<float>(axes_.y.range()),
                           0.0f, 1.0f);
}

int EvdevTouchFrames::activeContacts() const {
  int n = 0;
  for (int i = 0; i < slotCount_; ++i) n += slots_[i].trackingId >= 0;
  return n;
}

void EvdevTouchFrames::feed(const input_event& e) {
  if (e.type == EV_SYN) {
    if (e.code == SYN_DROPPED) {
      // The kernel's buffer overflowed: what follows up to the next report is a partial state.
      dropping_ = true;
    } else if (e.code == SYN_REPORT) {
      // The report that ends an overrun sends no frame, as the events before it were skipped;
      // frames resume with the next report.
      if (dropping_) {
        dropping_ = false;
        return;
      }
      emitFrame(seconds(e), false);
    }
    return;
  }
  if (dropping_) {
    ++droppedEvents_;
    return;
  }
  if (e.type == EV_KEY) {
    if (e.code == BTN_TOUCH) {
      touchButton_ = e.value != 0;
    } else if (int n = fingersForTool(e.code)) {
      // A release clears the count only if that tool still sets it. Going from two fingers to
      // three, the triple tool may be pressed before the double tool is released, and the count
      // has to stay 3.
      if (e.value != 0) {
        fingers_ = n;
      } else if (fingers_ == n) {
        fingers_ = 0;
      }
    }
    return;
  }
  if (e.type != EV_ABS) return;
  if (e.code == ABS_MT_SLOT) {
    // After a slot number out of range, contact values are discarded until a valid one arrives, so
    // they cannot land in the previous slot.
    currentValid_ = e.value >= 0 && e.value < slotCount_;
    if (currentValid_) current_ = e.value;
    return;
  }
  if (!currentValid_) {
    ++droppedEvents_;
    return;
  }
  Slot& slot = slots_[current_];
  switch (e.code) {
    case ABS_MT_TRACKING_ID:
      if (e.value >= 0 && e.value != slot.trackingId) {
        // A new contact in this slot; one still reported here ends in this same frame. The
        // kernel sends only values that changed, so the slot's other values carry over.
        if (slot.reported) {
          slot.endingId = slot.lastId;
          slot.endingX = slot.lastX;
          slot.endingY = slot.lastY;
        }
        slot.reported = false;
        slot.touched = false;
      }
      // A lift only empties the slot; reported stays set so that emitFrame still sends the
      // contact's end.
      slot.trackingId = e.value < 0 ? -1 : e.value;
      break;
    case ABS_MT_POSITION_X: slot.x = e.value; break;
    case ABS_MT_POSITION_Y: slot.y = e.value; break;
    case ABS_MT_PRESSURE: slot.pressure = e.value; break;
    case ABS_MT_TOUCH_MAJOR: slot.major = e.value; break;
    case ABS_MT_TOUCH_MINOR: slot.minor = e.value; break;
    case ABS_MT_DISTANCE: slot.distance = e.value; break;
    default: break;
  }
}

MTTouch& EvdevTouchFrames::append(std::int32_t id, std::uint32_t stage, const Slot& slot,
                                  float nx, float ny, double timestamp) {
  MTTouch& t = frame_[frameSize_++];
  t = MTTouch{};
  t.frame = frameNumber_;
  t.timestamp = timestamp;
  t.pathIndex = id;
  t.stage = stage;
  // The finger number is the slot's index plus one, taken from its address, so the argument must
  // be an element of slots_ and not a copy.
  t.fingerID = static_cast<std::int32_t>(&slot - slots_.data()) + 1;
  t.normalizedVector.position = {nx, ny};
  t.absoluteVector.position = {nx * static_cast<float>(size_.width),
                               ny * static_cast<float>(size_.height)};
  // A pad without a usable pressure range reports full pressure for its contacts.
  t.zTotal = pressureScale_ > 0
                 ? std::clamp(static_cast<float>(slot.pressure - axes_.pressure->minimum) *
                                  pressureScale_,
                              0.0f, 1.0f)
                 : 1.0f;
  t.zPressure = t.zTotal;
  // A device without a minor axis reports round contacts.
  const std::int32_t minor = axes_.touchMinor ? slot.minor : slot.major;
  t.majorAxis = static_cast<float>(slot.major) * axisScale_;
  t.minorAxis = static_cast<float>(minor) * axisScale_;
  return t;
}

void EvdevTouchFrames::emitFrame(double timestamp, bool deviceGone) {
  frameSize_ = 0;
  ++frameNumber_;
  int touching = 0;
  const Slot* first = nullptr;
  for (int i = 0; i < slotCount_; ++i) {
    Slot& slot = slots_[i];
    // The replaced contact ends ahead of the new one, so a single slot can add two touches to a
    // frame.
    if (slot.endingId >= 0) {
      append(slot.endingId, kOutOfRange, slot, slot.endingX, slot.endingY, timestamp);
      slot.endingId = -1;
    }
    if (slot.trackingId < 0) {
      if (slot.reported) {
        append(slot.lastId, kOutOfRange, slot, slot.lastX, slot.lastY, timestamp);
        slot.reported = false;
      }
      continue;
    }
    const float nx = normalisedX(slot.x);
    const float ny = normalisedY(slot.y);
    // A contact hovers while it reports a distance, or while a pad that has a touch button shows
    // it released.
    const bool hovering = slot.distance > 0 || (axes_.hasTouchButton && !touchButton_);
    // A contact makes touch once and is touching from then on. If it lifts into hover and comes
    // back, it goes straight to touching, because touched stays set.
    std::uint32_t stage = hovering ? kHoverInRange : slot.touched ? kTouching : kMakeTouch;
    if (deviceGone) stage = kOutOfRange;
    MTTouch& t = append(slot.trackingId, stage, slot, nx, ny, timestamp);
    // The first frame of a contact has no earlier position, and equal timestamps would divide by
    // zero. Moving from 0.40 to 0.42 in 0.01 s gives a velocity of 2 pad widths per second.
    if (slot.reported && timestamp > slot.lastTime) {
      const auto dt = static_cast<float>(timestamp - slot.lastTime);
      t.normalizedVector.velocity = {(nx - slot.lastX) / dt, (ny - slot.lastY) / dt};
      t.absoluteVector.velocity = {t.normalizedVector.velocity.x * static_cast<float>(size_.width),
                                   t.normalizedVector.velocity.y *
                                       static_cast<float>(size_.height)};
    }
    if (deviceGone) {
      // The closing touch has been appended, so nothing of this contact may carry over into a
      // later frame.
      slot = Slot{};
      continue;
    }
    slot.reported = true;
    slot.touched = slot.touched || !hovering;
    slot.lastId = slot.trackingId;
    slot.lastX = nx;
    slot.lastY = ny;
    slot.lastTime = timestamp;
    if (!hovering) {
      ++touching;
      if (!first) first = &slot;
    }
  }

  // Fingers the pad counts but has no slot for.
  const int untracked =
      deviceGone || !first ? 0 : std::clamp(fingers_ - touching, 0, kMaxUntracked);
  // Untracked fingers have no position and borrow that of the first touching contact; it is stored
  // so that they can still be ended once no contact is left.
  if (first) {
    untrackedX_ = first->lastX;
    untrackedY_ = first->lastY;
  }
  // Covers the larger of the old and new counts so that fingers no longer counted are ended. With
  // three reported before and one now, the first is touching and the other two go out of range.
  for (int k = 0; k < std::max(untracked, untrackedReported_); ++k) {
    const std::uint32_t stage =
        k >= untracked ? kOutOfRange : k < untrackedReported_ ? kTouching : kMakeTouch;
    append(kUntrackedIdBase + k, stage, first ? *first : slots_[0], untrackedX_, untrackedY_,
           timestamp);
  }
  untrackedReported_ = untracked;

  // The span points into frame_, which the next frame overwrites, so the sink has to copy what it
  // wants to keep.
  if (frameSize_ > 0) sink_(std::span<const MTTouch>(frame_.data(), frameSize_), timestamp);
}

// Reports each remaining contact as out of range. The untracked count becomes 0 as well, which
// ends those fingers in the same frame.
void EvdevTouchFrames::endAll(double timestamp) {
  dropping_ = false;
  fingers_ = 0;
  emitFrame(timestamp, true);
}

}  // namespace quintrel
