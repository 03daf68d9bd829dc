#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sim/SimMultitouchDevice.h"
#include "backends/sim/SimSystemLog.h"
#include "context/Context.h"
#include "touch/MTTouch.h"
#include "touch/MTTouchTracker.h"

namespace quintrel::test {

// One contact of a scripted frame: a touching, still, firm, small finger unless told.
struct Contact {
  MTTouch t;

  Contact(std::int32_t id, MTPathStage stage, float x, float y) {
    t.pathIndex = id;
    t.stage = stage;
    t.normalizedVector.position = {x, y};
    t.zTotal = 1.0f;
    t.majorAxis = 6;
    t.minorAxis = 5;
    // Far apart unless a test puts them close.
    t.absoluteVector.position = {x * 10000, y * 8000};
  }
  Contact& vel(float vx, float vy) {
    t.normalizedVector.velocity = {vx, vy};
    return *this;
  }
  Contact& z(float value) {
    t.zTotal = value;
    return *this;
  }
  Contact& axes(float major, float minor) {
    t.majorAxis = major;
    t.minorAxis = minor;
    return *this;
  }
  Contact& abs(float ax, float ay) {
    t.absoluteVector.position = {ax, ay};
    return *this;
  }
  Contact& at(double timestamp) {
    t.timestamp = timestamp;
    return *this;
  }
  operator MTTouch() const { return t; }
};

// "id:phase" for each touch in order, or "none" when there is no event.
inline std::string describe(const std::optional<TouchEvent>& event) {
  if (!event) return "none";
  std::ostringstream out;
  for (std::size_t i = 0; i < event->touches.size(); ++i) {
    if (i > 0) out << ' ';
    out << event->touches[i].id << ':' << event->touches[i].phase;
  }
  return out.str();
}

// One device of a given kind and size, and a tracker fed frame by frame. Settings are
// changed before the first frame (the tracker reads them once).
class FrameScript {
 public:
  explicit FrameScript(std::optional<DeviceType> kind = DeviceType::internalTrackpad2,
                       SensorSize size = {16000, 11000}, std::uint64_t deviceId = 0x0200000001000000)
      : model_(false),
        device_(SimMultitouchDevice::Info{deviceId, 0, true, true, size}) {
    if (kind) model_.addDevice(DeviceId{deviceId}, *kind);
  }

  TestContext& context() { return context_; }
  Defaults& defaults() { return context_.defaults(); }
  SimSystemLog& systemLog() { return systemLog_; }
  SimMultitouchDevice& device() { return device_; }

  MTTouchTracker& tracker() {
    if (!tracker_) tracker_ = std::make_unique<MTTouchTracker>(model_, defaults(), systemLog_);
    return *tracker_;
  }

  std::optional<TouchEvent> frame(std::vector<MTTouch> contacts, double timestamp = 0) {
    if (timestamp == 0) timestamp = ++clock_;
    return tracker().makeTouchEvent(&device_, contacts, timestamp);
  }
  // The same as a compact text.
  std::string step(std::vector<MTTouch> contacts) { return describe(frame(std::move(contacts))); }

 private:
  TestContext context_;
  SimSystemLog systemLog_;
  DevicesModel model_;
  SimMultitouchDevice device_;
  std::unique_ptr<MTTouchTracker> tracker_;
  double clock_ = 0;
};

}  // namespace quintrel::test
