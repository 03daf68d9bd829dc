/*
 * Subscribes to contact frames of trackpads and carries each frame through to its receivers.
 * registerDevice stores the device with its callback token and starts it; from then on
 * contactFrame runs per frame, asks the tracker for an event and hands it to the recognizer and,
 * while active, the viewer. The map is guarded by mutex_, and contactFrame does not take that
 * lock.
 */
#include "touch/MTTrackpadRegistrar.h"

#include <vector>

#include "base/Runtime.h"
#include "ports/SystemLog.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"

namespace quintrel {

namespace {
constexpr std::int32_t kStartMode = 0x10000000;
}

MTTrackpadRegistrar::MTTrackpadRegistrar(DevicesModel& devicesModel, TouchServices& services)
    : devicesModel_(devicesModel),
      services_(services),
      mtTouchTracker_(devicesModel, services.defaults, services.systemLog) {}

// The callbacks hold this object's address, so they are removed before its members are destroyed.
MTTrackpadRegistrar::~MTTrackpadRegistrar() {
  std::lock_guard lock(mutex_);
  for (auto& [id, registration] : registeredDevices_) {
    registration.device->unregisterContactFrameCallback(registration.token);
  }
}

void MTTrackpadRegistrar::registerDevice(std::shared_ptr<MultitouchDevice> device,
                                         std::uint64_t deviceId) {
  // Taken before device is moved into the map, since the pointer is empty afterwards and the
  // handle is still needed to register and start.
  MultitouchDevice& handle = *device;
  {
    std::lock_guard lock(mutex_);
    auto& registration = registeredDevices_[deviceId];
    // On repeated registration the old token has to be used up before it is overwritten, or the
    // earlier callback could no longer be removed.
    if (registration.device) registration.device->unregisterContactFrameCallback(registration.token);
    registration.device = std::move(device);
    registration.token = handle.registerContactFrameCallback(
        [this](MultitouchDevice* d, const MTTouch* contacts, std::int32_t count, double timestamp,
               std::int32_t, void* context) { contactFrame(d, contacts, count, timestamp, context); },
        this);
  }
  // Zero means success. Any other result is just logged, and the entry stays in the map.
  if (handle.start(kStartMode) == 0) {
    services_.systemLog.log(SystemLogLevel::info, "com-vantorel-Quintrel Registered trackpad");
  } else {
    services_.systemLog.log(SystemLogLevel::error,
                            "com-vantorel-Quintrel Unable to register device");
  }
}

void MTTrackpadRegistrar::unregisterDevice(std::uint64_t deviceId) {
  std::lock_guard lock(mutex_);
  auto it = registeredDevices_.find(deviceId);
  if (it == registeredDevices_.end()) return;
  // Done before the erase, which may release the last reference to the device.
  it->second.device->unregisterContactFrameCallback(it->second.token);
  registeredDevices_.erase(it);
}

bool MTTrackpadRegistrar::isRegistered(std::uint64_t deviceId) const {
  std::lock_guard lock(mutex_);
  return registeredDevices_.contains(deviceId);
}

std::size_t MTTrackpadRegistrar::registeredCount() const {
  std::lock_guard lock(mutex_);
  return registeredDevices_.size();
}

void MTTrackpadRegistrar::contactFrame(MultitouchDevice* device, const MTTouch* contacts,
                                       std::int32_t count, double timestamp, void* context) {
  if (context == nullptr) {
    services_.systemLog.log(SystemLogLevel::notice,
                            "com-vantorel-Quintrel MT callback with nil values");
    return;
  }
  auto* self = static_cast<MTTrackpadRegistrar*>(context);
  // Frames skipped here do not reach the tracker, so its per-contact state stands still meanwhile.
  if (self->services_.offForFrontmostApp && self->services_.offForFrontmostApp()) return;
  // The framework reuses its buffer once the callback returns.
  std::vector<MTTouch> owned;
  // A null buffer or a count of zero gives an empty frame. It is still passed on, because the
  // tracker uses it to drop a resting thumb, and it yields no event.
  if (contacts != nullptr && count > 0) owned.assign(contacts, contacts + count);
  std::optional<TouchEvent> event =
      self->mtTouchTracker_.makeTouchEvent(device, owned, timestamp);
  if (!event) return;
  self->services_.recognizer.handle(*event);
  TouchEventViewer* viewer = self->services_.viewer;
  if (viewer != nullptr && viewer->isViewerActive()) {
    // The lambda refers to the local event and viewer, so it has to finish before this function
    // returns.
    self->services_.runtime.mainQueue().sync([&] { viewer->displayTouchEvent(*event); });
  }
}

}  // namespace quintrel
