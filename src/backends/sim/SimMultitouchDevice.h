#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "ports/MultitouchFramework.h"

namespace quintrel {

// A simulated multitouch surface. Tests set its answers and push frames through whatever
// callbacks are registered, as the framework's thread would.
class SimMultitouchDevice : public MultitouchDevice {
 public:
  struct Info {
    std::optional<std::uint64_t> deviceId;
    std::int32_t familyId = 0;
    bool builtIn = false;
    bool supportsForce = false;
    std::optional<SensorSize> sensorSize;
  };

  explicit SimMultitouchDevice(Info info) : info_(info) {}

  std::optional<std::uint64_t> deviceId() const override { return info_.deviceId; }
  std::int32_t familyId() const override { return info_.familyId; }
  bool isBuiltIn() const override { return info_.builtIn; }
  bool supportsForce() const override { return info_.supportsForce; }
  std::optional<SensorSize> sensorSurfaceDimensions() const override { return info_.sensorSize; }

  std::uint64_t registerContactFrameCallback(ContactFrameCallback callback,
                                             void* context) override;
  void unregisterContactFrameCallback(std::uint64_t token) override;
  std::int32_t start(std::int32_t mode) override;

  // What start() returns.
  void setStartResult(std::int32_t result) { startResult_ = result; }
  Info& info() { return info_; }

  // Delivers one frame to every registered callback. `overrideContext` replaces the
  // registered context, to imitate a framework that loses it.
  void sendFrame(const std::vector<MTTouch>& contacts, double timestamp,
                 std::optional<void*> overrideContext = std::nullopt);

  std::size_t callbackCount() const;
  const std::vector<std::int32_t>& startModes() const { return startModes_; }

 private:
  struct Registration {
    ContactFrameCallback callback;
    void* context;
  };

  Info info_;
  std::int32_t startResult_ = 0;
  std::vector<std::int32_t> startModes_;
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Registration> callbacks_;
  std::uint64_t nextToken_ = 1;
  std::int32_t frame_ = 0;
};

}  // namespace quintrel
