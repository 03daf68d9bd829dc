#pragma once

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "backends/linux/TouchpadAxes.h"
#include "touch/MTTouch.h"

namespace quintrel {

// Turns a touchpad's evdev events (multitouch protocol B: slots, tracking ids, SYN_REPORT
// frames) into the contact frames the touch side reads, one frame per SYN_REPORT.
//
// A contact's stage follows its tracking id: make-touch on its first frame, touching after,
// hover-in-range while ABS_MT_DISTANCE is above 0 or BTN_TOUCH is up, out-of-range on the frame
// that ends it. A slot that changes tracking id inside one frame ends the old contact and starts
// the new one in that same frame. When BTN_TOOL_DOUBLETAP..QUINTTAP count more fingers than
// the slots track (pads with fewer slots than fingers), the extra fingers are reported as
// contacts at the first tracked finger's place, so a two-finger swipe never reads as one finger.
//
// Works in fixed storage: decoding a frame allocates nothing.
class EvdevTouchFrames {
 public:
  // The frame's contacts and its time in seconds (the SYN_REPORT's time stamp).
  using FrameSink = std::function<void(std::span<const MTTouch> contacts, double timestamp)>;

  // The most slots followed (Apple's trackpads have 16) and fingers counted beyond them (the
  // kernel's finger-count tools stop at five).
  static constexpr int kMaxSlots = 16;
  static constexpr int kMaxUntracked = 5;
  static constexpr int kMaxContacts = kMaxSlots + kMaxUntracked;
  // Ids given to fingers counted beyond the tracked slots; tracking ids stay below 0x10000.
  static constexpr std::int32_t kUntrackedIdBase = 0x10000;

  // `axes` must have no problem() (the caller says why a device is refused).
  EvdevTouchFrames(const TouchpadAxes& axes, FrameSink sink);

  void feed(const input_event& event);
  // The device is gone: every contact still down ends in one last frame at `timestamp`, so
  // nothing downstream waits for a lift that never comes.
  void endAll(double timestamp);

  // Events for slots the device does not have, or after SYN_DROPPED, are dropped until the
  // next frame; counted here for the log.
  std::uint64_t droppedEvents() const { return droppedEvents_; }
  std::uint64_t frames() const { return frameNumber_; }
  int activeContacts() const;

 private:
  struct Slot {
    std::int32_t trackingId = -1;
    std::int32_t lastId = -1;  // the tracking id last reported
    std::int32_t x = 0, y = 0;
    std::int32_t pressure = 0, major = 0, minor = 0, distance = 0;
    bool reported = false;  // seen in a frame already
    bool touched = false;   // reported touching (not hovering) already
    // Last reported place and time, for the velocity.
    float lastX = 0, lastY = 0;
    double lastTime = 0;
    // A contact whose slot got a new tracking id in this frame: it ends in this frame.
    std::int32_t endingId = -1;
    float endingX = 0, endingY = 0;
  };

  void emitFrame(double timestamp, bool deviceGone);
  MTTouch& append(std::int32_t id, std::uint32_t stage, const Slot& slot, float nx, float ny,
                  double timestamp);
  float normalisedX(std::int32_t x) const;
  float normalisedY(std::int32_t y) const;

  TouchpadAxes axes_;
  SensorSize size_;
  float pressureScale_ = 0;
  float axisScale_ = 0;
  FrameSink sink_;

  std::array<Slot, kMaxSlots> slots_{};
  int slotCount_ = 0;
  int current_ = 0;
  bool currentValid_ = true;
  bool dropping_ = false;
  bool touchButton_ = true;
  int fingers_ = 0;  // from BTN_TOOL_*; 0 when the device does not count
  // Fingers beyond the tracked slots, as reported last frame.
  int untrackedReported_ = 0;
  float untrackedX_ = 0, untrackedY_ = 0;

  std::array<MTTouch, kMaxContacts> frame_{};
  int frameSize_ = 0;
  std::int32_t frameNumber_ = 0;
  std::uint64_t droppedEvents_ = 0;
};

}  // namespace quintrel
