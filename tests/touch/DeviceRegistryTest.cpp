/*
 * Pins down the rules that identify pointing devices and the model that keeps the list of them.
 * The first two tests check pure functions: ids derived from locations, and kinds derived from
 * vendor and product, name or framework data. The model tests then add devices by location, as HID
 * does, or by id, as the framework does. On the HID path the first entry wins, while a framework
 * report replaces what HID said about the same device.
 */
#include <gtest/gtest.h>

#include "touch/DevicesModel.h"

namespace quintrel {
namespace {

TEST(DeviceRegistry, IdDerivations) {
  struct Case {
    std::uint64_t location;
    DeviceType type;
    std::uint64_t deviceId;
  };
  // The id keeps the location in its low part and puts a prefix in the top byte. Type and location
  // both matter: 0x1000000 gives prefix 02 for a built-in trackpad but 04 for an external one, and
  // a built-in one at 0x3000000 gives 03.
  const Case cases[] = {
      {0x1000000, DeviceType::internalTrackpad, 0x0200000001000000},
      {0x1000000, DeviceType::internalTrackpad2, 0x0200000001000000},
      {0x3000000, DeviceType::internalTrackpad2, 0x0300000003000000},
      {0x1000000, DeviceType::magicTrackpad2, 0x0400000001000000},
      {0x14200000, DeviceType::magicMouse, 0x0400000014200000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Device::deviceIdFor(c.location, c.type), c.deviceId) << deviceTypeName(c.type);
  }
  EXPECT_EQ(Device::locationIdFor(0x0400000014200000), 0x14200000u);
  EXPECT_EQ(Device::locationIdFor(0x0200000001000000), 0x1000000u);
}

TEST(DeviceRegistry, KindsByTableNameAndFramework) {
  struct Case {
    std::int64_t vendor, product;
    std::optional<DeviceType> type;
  };
  // Vendor and product must match as a pair: 781 is a mouse under 1452 but has no type under 76.
  const Case table[] = {
      {1452, 781, DeviceType::magicMouse},        {76, 617, DeviceType::magicMouse2},
      {1452, 782, DeviceType::magicTrackpad},     {76, 613, DeviceType::magicTrackpad2},
      {1452, 566, DeviceType::internalTrackpad},  {1452, 582, DeviceType::internalTrackpad},
      {1452, 627, DeviceType::internalTrackpad2}, {1452, 632, DeviceType::internalTrackpad2},
      {1452, 635, DeviceType::internalTrackpad2}, {76, 781, std::nullopt},
      {1452, 641, std::nullopt},
  };
  for (const auto& c : table) {
    EXPECT_EQ(deviceTypeForVendorProduct(c.vendor, c.product), c.type) << c.vendor << "/" << c.product;
  }
  EXPECT_EQ(deviceTypeForProductName("Apple Internal Keyboard / Trackpad", false),
            DeviceType::internalTrackpad);
  EXPECT_EQ(deviceTypeForProductName("Apple Internal Keyboard / Trackpad", true),
            DeviceType::internalTrackpad2);
  // Unlike the vendor and product lookup, an unfamiliar name still yields a type, and that type
  // keeps the force information.
  EXPECT_EQ(deviceTypeForProductName("Some Touchpad", false), DeviceType::unknown);
  EXPECT_EQ(deviceTypeForProductName("Some Touchpad", true), DeviceType::unknownWithForce);

  // Family 112 is a mouse even with the built-in and force flags set; for the trackpad families,
  // force selects the second kind.
  EXPECT_EQ(deviceTypeForMultitouch(112, true, true), DeviceType::magicMouse);
  EXPECT_EQ(deviceTypeForMultitouch(128, false, false), DeviceType::magicTrackpad);
  EXPECT_EQ(deviceTypeForMultitouch(128, false, true), DeviceType::magicTrackpad2);
  EXPECT_EQ(deviceTypeForMultitouch(98, true, false), DeviceType::internalTrackpad);
  EXPECT_EQ(deviceTypeForMultitouch(98, true, true), DeviceType::internalTrackpad2);
}

TEST(DevicesModel, HidPathIgnoresKnownLocationsAndASecondBuiltInTrackpad) {
  DevicesModel model(false);
  int changes = 0;
  model.setObserver([&](const DevicesModel&) { ++changes; });
  EXPECT_FALSE(model.trackpadConnected());

  model.addDevice(LocationId{0x1000000}, DeviceType::internalTrackpad2);
  EXPECT_EQ(model.deviceType(0x0200000001000000), DeviceType::internalTrackpad2);
  EXPECT_TRUE(model.trackpadConnected());
  EXPECT_TRUE(model.forceTouchConnected());
  // One added device accounts for exactly two notifications here, with the trackpad and the force
  // state both having turned on.
  EXPECT_EQ(changes, 2);

  // Refused although its location is new, because a built-in trackpad is already listed. The next
  // call is refused for its location alone and must not change the stored type.
  model.addDevice(LocationId{0x2000000}, DeviceType::internalTrackpad);  // second built-in
  model.addDevice(LocationId{0x1000000}, DeviceType::magicMouse);        // known location
  EXPECT_EQ(model.devices().size(), 1u);

  model.addDevice(LocationId{0x14200000}, DeviceType::magicMouse2);
  EXPECT_TRUE(model.magicMouseExists());
  EXPECT_EQ(model.devices().size(), 2u);

  // Removal takes a location, not an id, and returns the type it removed, or nothing the second
  // time. Only a mouse is left, so both trackpad flags drop.
  EXPECT_EQ(model.removeDevice(0x1000000), DeviceType::internalTrackpad2);
  EXPECT_FALSE(model.trackpadConnected());
  EXPECT_FALSE(model.forceTouchConnected());
  EXPECT_EQ(model.removeDevice(0x1000000), std::nullopt);
  EXPECT_FALSE(model.deviceType(0x0200000001000000));
}

TEST(DevicesModel, FrameworkPathReplacesWhatHidReported) {
  DevicesModel model(true);
  EXPECT_TRUE(model.trackpadConnected());  // a laptop has one, seen or not
  // Stored as 0x0300000003000000, which shares neither id nor location with the framework's report
  // below; the entry can only be replaced because both are built-in trackpads.
  model.addDevice(LocationId{0x3000000}, DeviceType::internalTrackpad);
  // The framework reports the built-in trackpad under its own id: the HID entry goes.
  model.addDevice(DeviceId{0x0200000001000000}, DeviceType::internalTrackpad2);
  auto devices = model.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0], (Device{0x0200000001000000, 0x1000000, DeviceType::internalTrackpad2}));
  // An external device first seen through HID, then through the framework at the same place.
  model.addDevice(LocationId{0x55000000}, DeviceType::unknownWithForce);
  // HID had filed this device under 0x0400000055000000. The shared location 0x55000000 ties the
  // two reports together, so the old id must be gone afterwards.
  model.addDevice(DeviceId{0x0500000055000000}, DeviceType::magicTrackpad2);
  model.addDevice(DeviceId{0x0500000055000000}, DeviceType::magicMouse);  // known id
  EXPECT_EQ(model.devices().size(), 2u);
  EXPECT_EQ(model.deviceType(0x0500000055000000), DeviceType::magicTrackpad2);
  EXPECT_FALSE(model.deviceType(0x0400000055000000));

  EXPECT_TRUE(DevicesModel::modelHasBuiltInTrackpad("MacBookPro18,3"));
  EXPECT_FALSE(DevicesModel::modelHasBuiltInTrackpad("Macmini9,1"));
}

}  // namespace
}  // namespace quintrel
