/*
 * Checks how a Linux touch device's bus and ids become a device kind, and that a registry fed with
 * the same devices agrees. The first test asks the identity directly. The second turns identities
 * into HID properties, derives the type again from vendor and product, and adds it to a
 * DevicesModel under its location id. Both routes must give the same kind, because the model is
 * handed just the type and the location.
 */
#include "backends/linux/TouchDeviceIdentity.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include "touch/Device.h"
#include "touch/DevicesModel.h"

namespace quintrel {
namespace {

// Leaves the name and physical path unset; the registry test fills them in through its own helper.
TouchDeviceIdentity pad(std::uint16_t bus, std::uint16_t vendor, std::uint16_t product,
                        bool pressurePad = false) {
  TouchDeviceIdentity device;
  device.bus = bus;
  device.vendor = vendor;
  device.product = product;
  device.pressurePad = pressurePad;
  return device;
}

TEST(TouchDeviceIdentity, KindsFromBusAndIds) {
  struct Case {
    const char* what;
    TouchDeviceIdentity device;
    DeviceType kind;
  };
  // The ids alone do not settle the kind. An unfamiliar pad counts as built-in on I2C or PS/2 but
  // as an external magicTrackpad on USB, while 05ac:0252 is built-in although it sits on USB. The
  // pressure flag turns an I2C pad from internalTrackpad into internalTrackpad2.
  const Case cases[] = {
      {"Magic Trackpad 2 over USB", pad(BUS_USB, 0x05ac, 0x0265), DeviceType::magicTrackpad2},
      {"Magic Trackpad 2 over Bluetooth", pad(BUS_BLUETOOTH, 0x004c, 0x0265),
       DeviceType::magicTrackpad2},
      {"Magic Trackpad 2, USB-C", pad(BUS_USB, 0x05ac, 0x0324), DeviceType::magicTrackpad2},
      {"Magic Trackpad", pad(BUS_BLUETOOTH, 0x05ac, 0x030e), DeviceType::magicTrackpad},
      {"Magic Mouse", pad(BUS_BLUETOOTH, 0x05ac, 0x030d), DeviceType::magicMouse},
      {"Magic Mouse 2 over USB", pad(BUS_USB, 0x05ac, 0x0269), DeviceType::magicMouse2},
      {"older MacBook's pad on USB", pad(BUS_USB, 0x05ac, 0x0252), DeviceType::internalTrackpad},
      {"I2C clickpad", pad(BUS_I2C, 0x06cb, 0xcdaa), DeviceType::internalTrackpad},
      {"I2C pressure pad", pad(BUS_I2C, 0x04f3, 0x3157, true),
       DeviceType::internalTrackpad2},
      {"PS/2 touchpad", pad(BUS_I8042, 0x0002, 0x0007), DeviceType::internalTrackpad},
      {"USB touchpad of another maker", pad(BUS_USB, 0x046d, 0x4101), DeviceType::magicTrackpad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.device.kind(), c.kind);
  }
}

// The registry's rules hold when devices arrive through the HID path: one built-in trackpad,
// mice known but never trackpads, force pads flagged.
TEST(TouchDeviceIdentity, HidDevicesGiveTheRegistryTheKindsItsRulesNeed) {
  auto named = [](TouchDeviceIdentity device, const char* name, const char* path) {
    device.name = name;
    device.physicalPath = path;
    return device;
  };
  const auto clickpad = named(pad(BUS_I2C, 0x06cb, 0xcdaa), "SYNA8004:00 06CB:CDAA Touchpad",
                              "i2c-SYNA8004:00");
  // Counts as a second built-in trackpad, which the model has to turn away.
  const auto secondPad = named(pad(BUS_RS232, 0x0001, 0x0002), "Serial pad", "serio1");
  const auto usbTrackpad = named(pad(BUS_USB, 0x05ac, 0x0265), "Apple Inc. Magic Trackpad 2",
                                 "usb-0000:00:14.0-2/input0");
  const auto btTrackpad =
      named(pad(BUS_BLUETOOTH, 0x004c, 0x0265), "Magic Trackpad 2", "a0:78:17:00:00:01");
  const auto mouse =
      named(pad(BUS_BLUETOOTH, 0x004c, 0x0269), "Magic Mouse 2", "a0:78:17:00:00:02");

  EXPECT_EQ(clickpad.locationId(), 0x1000000u);
  // Both have product 0x0265, so a shared location would merge two connected trackpads into one
  // entry.
  EXPECT_NE(usbTrackpad.locationId(), btTrackpad.locationId());
  EXPECT_EQ(usbTrackpad.locationId(), usbTrackpad.locationId());

  DevicesModel model(false);
  // The clickpad goes in before the serial pad, so the serial pad is the one that meets a built-in
  // trackpad already present.
  for (const auto* device : {&clickpad, &secondPad, &usbTrackpad, &btTrackpad, &mouse}) {
    const HidDevice hid = device->hidDevice();
    const auto type = deviceTypeForVendorProduct(*hid.integerProperty("VendorID"),
                                                 *hid.integerProperty("ProductID"));
    ASSERT_TRUE(type) << device->name;
    EXPECT_EQ(*type, device->kind());
    model.addDevice(LocationId{*hid.unsignedProperty("LocationID")}, *type);
  }
  // The low 32 bits, 0x01000000, are the clickpad's location id from above.
  EXPECT_EQ(model.deviceType(0x0200000001000000), DeviceType::internalTrackpad);
  // Five devices were added; the clickpad, the two external trackpads and the mouse remain.
  EXPECT_EQ(model.devices().size(), 4u);  // the second built-in pad is not taken
  EXPECT_TRUE(model.trackpadConnected());
  EXPECT_TRUE(model.forceTouchConnected());
  EXPECT_TRUE(model.magicMouseExists());
}

}  // namespace
}  // namespace quintrel
