#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "touch/MTTouch.h"

namespace quintrel {

// Width and height of a sensor surface in the device's own units.
struct SensorSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One multitouch device (a trackpad or a mouse surface). On Linux: a touchpad's evdev node
// with its multitouch slots.
class MultitouchDevice {
 public:
  // One contact frame: the device, its contacts (count of them), the frame time in seconds,
  // the frame number and the context given at registration. Runs on the device's own thread.
  using ContactFrameCallback =
      std::function<void(MultitouchDevice* device, const MTTouch* contacts, std::int32_t count,
                         double timestamp, std::int32_t frame, void* context)>;

  virtual ~MultitouchDevice() = default;

  // None when the framework cannot say.
  virtual std::optional<std::uint64_t> deviceId() const = 0;
  virtual std::int32_t familyId() const = 0;
  virtual bool isBuiltIn() const = 0;
  virtual bool supportsForce() const = 0;
  virtual std::optional<SensorSize> sensorSurfaceDimensions() const = 0;

  // Returns a token for unregistering.
  virtual std::uint64_t registerContactFrameCallback(ContactFrameCallback callback,
                                                     void* context) = 0;
  virtual void unregisterContactFrameCallback(std::uint64_t token) = 0;
  // 0 on success.
  virtual std::int32_t start(std::int32_t mode) = 0;
};

// The framework's device list and handles by id.
class MultitouchFramework {
 public:
  virtual ~MultitouchFramework() = default;
  virtual std::vector<std::shared_ptr<MultitouchDevice>> createDeviceList() = 0;
  // Null when no device has that id.
  virtual std::shared_ptr<MultitouchDevice> createFromDeviceId(std::uint64_t deviceId) = 0;
};

}  // namespace quintrel
