#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "ports/MultitouchFramework.h"
#include "touch/DevicesModel.h"
#include "touch/MTTouch.h"
#include "touch/TouchEvent.h"

namespace quintrel {

class Defaults;
class SystemLog;

enum class RestingThumbState { begin, end, resting };

// The one resting thumb being followed.
struct Thumb {
  std::int32_t id = 0;
  RestingThumbState state = RestingThumbState::begin;
};

// Turns contact frames into touch events, rejecting resting thumbs, palms, wrists and
// too-light or too-large contacts. A touch other code has seen and that becomes unwanted is
// reported once as ended; one that becomes wanted again is reported as began. One thread only.
class MTTouchTracker {
 public:
  // Settings are read once, here.
  MTTouchTracker(DevicesModel& devicesModel, Defaults& defaults, SystemLog& systemLog);

  // None when the device is missing or no contact survives.
  std::optional<TouchEvent> makeTouchEvent(MultitouchDevice* device,
                                           std::span<const MTTouch> contacts,
                                           double timestamp);

  void updateRestingThumb(std::span<const MTTouch> contacts);
  // The phase to report for the contact, 0 for none.
  int filterPhase(const MTTouch& contact, int rawPhase, std::optional<DeviceType> kind,
                  std::span<const MTTouch> contacts);

  const std::optional<Thumb>& restingThumb() const { return restingThumb_; }
  float lightTouchFilter() const { return lightTouchFilter_; }
  float largeTouchMinorAxis() const { return largeTouchMinorAxis_; }
  float largeTouchMajorAxis() const { return largeTouchMajorAxis_; }

 private:
  using IdSet = std::set<std::int32_t>;

  int rawPhase(const MTTouch& contact);
  std::optional<Touch> makeTouch(const MTTouch& contact, std::optional<DeviceType> kind,
                                 SensorSize size, std::span<const MTTouch> contacts,
                                 int& rawPhaseOut);
  // Side palm and far-edge thumb share one pattern.
  static int edgeRejection(IdSet& set, const MTTouch& contact, int phase, std::size_t count,
                           bool inZone, bool backInside, float isolation,
                           std::span<const MTTouch> contacts);

  bool disableThumbRejection_;
  bool disablePalmRejection_;
  float lightTouchFilter_;
  float largeTouchMinorAxis_;
  float largeTouchMajorAxis_;
  DevicesModel& devicesModel_;
  SystemLog& systemLog_;
  std::map<std::int64_t, double> touchBeginTimestamps_;
  IdSet wristTouches_;
  IdSet tooLightTouches_;
  IdSet largeTouches_;
  IdSet startedTouches_;
  IdSet endedTouches_;
  std::optional<Thumb> restingThumb_;
  IdSet restingPalm_;
  IdSet restingTopThumb_;
};

// A contact moves when its normalised speed is over 0.1 on either axis.
bool isMoving(const MTTouch& contact);

}  // namespace quintrel
