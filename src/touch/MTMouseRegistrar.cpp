/*
 * Drops a mouse from the map under the lock and, once the map is empty, clears the model's
 * connected flag after unlocking, because that call can run the observer. An unknown id erases
 * nothing but still reaches the emptiness check.
 */
#include "touch/MTMouseRegistrar.h"

#include "ports/SystemLog.h"

namespace quintrel {

MTMouseRegistrar::MTMouseRegistrar(DevicesModel& devicesModel, TouchServices& services)
    : devicesModel_(devicesModel),
      services_(services),
      mtTouchTracker_(devicesModel, services.defaults, services.systemLog) {}

void MTMouseRegistrar::unregisterDevice(std::uint64_t deviceId) {
  bool empty = false;
  {
    std::lock_guard lock(mutex_);
    registeredDevices_.erase(deviceId);
    empty = registeredDevices_.empty();
  }
  if (empty) devicesModel_.setMagicMouseConnected(false);
  services_.systemLog.log(SystemLogLevel::notice,
                          "com-vantorel-Quintrel Unregistered Magic Mouse");
}

}  // namespace quintrel
