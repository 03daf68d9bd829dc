#pragma once

#include <memory>
#include <variant>

#include "ports/HidSystem.h"
#include "touch/DevicesModel.h"
#include "touch/MTMouseRegistrar.h"
#include "touch/MTTrackpadRegistrar.h"
#include "touch/TouchServices.h"

namespace quintrel {

class MachineModel;
class Scheduler;

// Finds trackpads and Magic Mice, through the multitouch framework's device list at start and
// through HID arrivals and removals afterwards, and registers trackpads for contact frames.
// Enumeration and registration run on the device queue; HID callbacks on the HID thread.
class DeviceListener {
 public:
  static constexpr const char* kDeviceQueueLabel = "com.vantorel.Quintrel.device";
  // Registration waits this long after a device appears, so that it is ready.
  static constexpr double kRegistrationDelay = 1.0;

  // Enumerates the devices and starts the HID listener, in that order, on the device queue.
  DeviceListener(TouchServices& services, const MachineModel& machine);
  ~DeviceListener();
  DeviceListener(const DeviceListener&) = delete;
  DeviceListener& operator=(const DeviceListener&) = delete;

  void enumerateDevices();
  void startHIDListener();
  // A device id from the framework, or a location id from HID.
  void scheduleRegistration(DeviceType type, std::variant<DeviceId, LocationId> id);
  void unregister(DeviceType type, std::uint64_t deviceId);

  void hidDeviceMatched(const HidDevice& device);
  void hidDeviceRemoved(const HidDevice& device);

  DevicesModel& devicesModel() { return devicesModel_; }
  MTTrackpadRegistrar& trackpadRegistrar() { return trackpadRegistrar_; }
  MTMouseRegistrar& mouseRegistrar() { return mouseRegistrar_; }
  bool usePrivateFramework() const { return usePrivateFramework_; }

 private:
  TouchServices& services_;
  DevicesModel devicesModel_;
  MTMouseRegistrar mouseRegistrar_;
  MTTrackpadRegistrar trackpadRegistrar_;
  const bool usePrivateFramework_;
  std::unique_ptr<Scheduler> deviceQueue_;
  std::unique_ptr<HidManager> hidManager_;
  // Work queued for later checks this, so that nothing runs on a listener that is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quintrel
