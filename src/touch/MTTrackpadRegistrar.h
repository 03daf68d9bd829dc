#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "ports/MultitouchFramework.h"
#include "touch/MTTouchTracker.h"
#include "touch/TouchServices.h"

namespace quintrel {

// Registers trackpads for contact frames and runs each frame through the tracker, the
// one-stroke recognizer and, while it is on, the viewer.
class MTTrackpadRegistrar {
 public:
  MTTrackpadRegistrar(DevicesModel& devicesModel, TouchServices& services);
  // Stops the frame callbacks that point at this registrar.
  ~MTTrackpadRegistrar();
  MTTrackpadRegistrar(const MTTrackpadRegistrar&) = delete;
  MTTrackpadRegistrar& operator=(const MTTrackpadRegistrar&) = delete;

  void registerDevice(std::shared_ptr<MultitouchDevice> device, std::uint64_t deviceId);
  // Drops the handle; the device is gone.
  void unregisterDevice(std::uint64_t deviceId);
  bool isRegistered(std::uint64_t deviceId) const;
  std::size_t registeredCount() const;

  // The framework's contact-frame callback, with the context it was registered with.
  void contactFrame(MultitouchDevice* device, const MTTouch* contacts, std::int32_t count,
                    double timestamp, void* context);

  MTTouchTracker& tracker() { return mtTouchTracker_; }

 private:
  struct Registration {
    std::shared_ptr<MultitouchDevice> device;
    std::uint64_t token = 0;
  };

  DevicesModel& devicesModel_;
  TouchServices& services_;
  MTTouchTracker mtTouchTracker_;
  // Registered on the device queue, dropped on the HID thread.
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Registration> registeredDevices_;
};

}  // namespace quintrel
