/*
 * Brings two sources of devices together: the multitouch list, which gives device ids, and HID,
 * which gives locations. Each find gets a type, goes into the devices model and is passed to
 * scheduleRegistration, which waits, turns a location into a device id and registers trackpads if
 * the private framework is enabled. Removal runs the other way: the model gives back the type,
 * from which the device id is rebuilt for the registrar.
 */
#include "touch/DeviceListener.h"

#include <string>

#include "base/Runtime.h"
#include "ports/MachineModel.h"
#include "ports/MultitouchFramework.h"
#include "ports/SystemLog.h"
#include "settings/Defaults.h"

namespace quintrel {

namespace {
// Generic-desktop pointer devices.
constexpr HidDeviceMatching kPointerDevices{1, 2};
}  // namespace

DeviceListener::DeviceListener(TouchServices& services, const MachineModel& machine)
    : services_(services),
      devicesModel_(DevicesModel::modelHasBuiltInTrackpad(machine.modelName())),
      mouseRegistrar_(devicesModel_, services),
      trackpadRegistrar_(devicesModel_, services),
      usePrivateFramework_(services.defaults.usePrivateFramework().value()),
      deviceQueue_(services.runtime.makeSerialQueue(kDeviceQueueLabel)) {
  // The constructor waits here, so it returns with the devices enumerated and the HID manager
  // opened.
  deviceQueue_->sync([this] {
    enumerateDevices();
    startHIDListener();
  });
}

DeviceListener::~DeviceListener() {
  *alive_ = false;
  if (hidManager_) hidManager_->close();
}

void DeviceListener::enumerateDevices() {
  for (const auto& device : services_.multitouch.createDeviceList()) {
    if (!device) continue;
    const std::uint64_t id = device->deviceId().value_or(0);
    const std::int32_t family = device->familyId();
    const bool builtIn = device->isBuiltIn();
    // Force support is asked about only outside the Magic Mouse family.
    const bool force = family != kMagicMouseFamilyId && device->supportsForce();
    const DeviceType type = deviceTypeForMultitouch(family, builtIn, force);
    // The id and type are captured by value, as the device list is gone once the loop ends.
    services_.runtime.mainQueue().async([this, id, type, alive = std::weak_ptr(alive_)] {
      if (auto a = alive.lock(); a && *a) devicesModel_.addDevice(DeviceId{id}, type);
    });
    scheduleRegistration(type, DeviceId{id});
  }
}

void DeviceListener::startHIDListener() {
  hidManager_ = services_.hid.createManager();
  // Matching and callbacks are set before open, so that devices reported from then on find them in
  // place.
  hidManager_->setDeviceMatching(kPointerDevices);
  hidManager_->setDeviceCallbacks([this](const HidDevice& d) { hidDeviceMatched(d); },
                                  [this](const HidDevice& d) { hidDeviceRemoved(d); });
  hidManager_->open();
  // The HID thread parks in its run loop for the life of the process.
  HidManager* manager = hidManager_.get();
  HidSystem& hid = services_.hid;
  // The run loop occupies its thread, so it must not go on the serial device queue, where the
  // delayed registrations have to run.
  services_.runtime.globalQueue().async([manager, &hid, alive = std::weak_ptr(alive_)] {
    if (auto a = alive.lock(); !a || !*a) return;
    manager->scheduleWithCurrentRunLoop();
    hid.currentRunLoop().run();
  });
}

void DeviceListener::hidDeviceMatched(const HidDevice& device) {
  const auto vendor = device.integerProperty("VendorID");
  const auto product = device.integerProperty("ProductID");
  const auto location = device.unsignedProperty("LocationID");
  // Without all three numbers the device is ignored: it can be neither classified nor located.
  if (!vendor || !product || !location) return;

  // A known vendor and product pair settles the type. Only otherwise is it judged by product name
  // and force support, where a missing name counts as empty and a missing force property as no.
  if (auto type = deviceTypeForVendorProduct(*vendor, *product)) {
    devicesModel_.addDevice(LocationId{*location}, *type);
    scheduleRegistration(*type, LocationId{*location});
    return;
  }
  std::string name;
  if (auto value = device.property("Product")) {
    if (auto* text = std::get_if<std::string>(&*value)) name = *text;
  }
  const bool force = device.integerProperty("ForceSupported").value_or(0) != 0;
  const DeviceType type = deviceTypeForProductName(name, force);
  devicesModel_.addDevice(LocationId{*location}, type);
  // A type judged from the name enters the model in any case, but only these three go on to
  // registration.
  if (type == DeviceType::internalTrackpad || type == DeviceType::internalTrackpad2 ||
      type == DeviceType::unknownWithForce) {
    scheduleRegistration(type, LocationId{*location});
  }
}

void DeviceListener::hidDeviceRemoved(const HidDevice& device) {
  const auto location = device.unsignedProperty("LocationID");
  if (!location) return;
  // The type is needed to rebuild the id used at registration: location 0x14200000 gives
  // 0x0300000014200000 for a built-in kind and 0x0400000014200000 for an external one. A location
  // for which the model returns no type unregisters nothing.
  if (auto type = devicesModel_.removeDevice(*location)) {
    unregister(*type, Device::deviceIdFor(*location, *type));
  }
}

void DeviceListener::scheduleRegistration(DeviceType type,
                                          std::variant<DeviceId, LocationId> id) {
  deviceQueue_->asyncAfter(Duration(kRegistrationDelay), [this, type, id,
                                                          alive = std::weak_ptr(alive_)] {
    if (auto a = alive.lock(); !a || !*a) return;
    // Checked after the delay, so mice and unknown devices are scheduled too but end here.
    if (isMouseKind(type) || type == DeviceType::unknown) return;
    if (!usePrivateFramework_) return;
    const std::uint64_t deviceId =
        std::holds_alternative<DeviceId>(id)
            ? std::get<DeviceId>(id).value
            : Device::deviceIdFor(std::get<LocationId>(id).value, type);
    // One trackpad can arrive both from the list and from HID. Both paths come to the same serial
    // queue, so the second finds it registered and stops.
    if (trackpadRegistrar_.isRegistered(deviceId)) return;
    // If the framework returns no device, this attempt ends without registering and isn't
    // repeated.
    if (auto device = services_.multitouch.createFromDeviceId(deviceId)) {
      trackpadRegistrar_.registerDevice(std::move(device), deviceId);
    }
  });
}

void DeviceListener::unregister(DeviceType type, std::uint64_t deviceId) {
  if (isMouseKind(type)) {
    mouseRegistrar_.unregisterDevice(deviceId);
  } else if (isTrackpadKind(type)) {
    trackpadRegistrar_.unregisterDevice(deviceId);
    services_.systemLog.log(SystemLogLevel::notice,
                            "com-vantorel-Quintrel Unregistered trackpad");
  }
}

}  // namespace quintrel
