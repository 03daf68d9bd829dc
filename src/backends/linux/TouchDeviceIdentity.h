#pragma once

#include <cstdint>
#include <string>

#include "ports/HidSystem.h"
#include "touch/DeviceType.h"

namespace quintrel {

// Who a touch device is, as evdev says it (EVIOCGID, EVIOCGNAME, EVIOCGPHYS, EVIOCGPROP), and
// what that makes it for the device registry.
struct TouchDeviceIdentity {
  std::uint16_t bus = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::string name;
  // Where it is plugged in (EVIOCGPHYS, or the sysfs path): what tells two alike devices apart.
  std::string physicalPath;
  bool pressurePad = false;  // INPUT_PROP_PRESSUREPAD: the pad senses force

  // The registry's kind. Apple's trackpads and mice by vendor and product id (on either of
  // Apple's vendor ids: the same device reports 0x05ac over USB and 0x004c over Bluetooth);
  // Apple's other touchpads are built in; any other touchpad goes by its bus: I2C, SMBus,
  // serial, PS/2, SPI and host buses are built in, anything else (USB, Bluetooth) is an external
  // trackpad, which plays the Magic Trackpad's part; a pressure pad is a force kind.
  DeviceType kind() const;
  static bool isBuiltInBus(std::uint16_t bus);

  // The HID location id the registry knows the device by: the built-in trackpad's own
  // 0x1000000 for the built-in kinds, else a hash of the physical path.
  std::uint64_t locationId() const;

  // The device as the HID listener matches it. Vendor and product are the registry's own pair
  // for the kind, so that a Bluetooth Magic Trackpad 2 and a USB one, or any external touchpad,
  // register alike; "Product" keeps the real name.
  HidDevice hidDevice() const;
};

}  // namespace quintrel
