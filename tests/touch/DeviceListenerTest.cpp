/*
 * Exercises the device listener from start to finish on simulated parts: devices come in from the
 * multitouch framework or from HID, land in the devices model, and trackpads get a frame callback
 * one second later. Frames then flow through that callback to the recognizer and, while it is
 * active, to the viewer. The fixture shares one simulated clock, log and set of settings among
 * these parts. Tests put devices and settings in place first, call listener() to build everything,
 * and then advance the clock.
 */
#include <gtest/gtest.h>

#include "FrameScript.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimHidSystem.h"
#include "backends/sim/SimMachineModel.h"
#include "backends/sim/SimMultitouchFramework.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "touch/DeviceListener.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"

namespace quintrel {
namespace {

using test::Contact;

// Stores events without looking at `active`, so an empty `shown` while the viewer is off proves
// that the caller asked isViewerActive() first.
class RecordingViewer : public TouchEventViewer {
 public:
  bool isViewerActive() const override { return active; }
  void displayTouchEvent(const TouchEvent& event) override { shown.push_back(event); }
  bool active = false;
  std::vector<TouchEvent> shown;
};

constexpr HidDeviceMatching kPointer{1, 2};

std::shared_ptr<HidDevice> hidDevice(std::map<std::string, HidProperty> properties) {
  return std::make_shared<HidDevice>(std::move(properties));
}

// A machine with the simulated framework and HID; the listener is built on demand, after the
// test has put devices and settings in place.
class Listener : public ::testing::Test {
 protected:
  // Set before any listener exists; a test that wants the framework off has to override it before
  // its first listener() call.
  Listener() { context_.defaults().usePrivateFramework().set(true); }

  // The first call builds the recognizer, the services and the listener, in that order because
  // each is passed to the next. Later calls return the same object, so a device added to the
  // framework after the first call is not part of the enumeration at start.
  DeviceListener& listener() {
    if (!listener_) {
      recognizer_ = std::make_unique<OneDrawRecognizer>(
          OneDrawServices{context_.defaults(), context_.keyState(), poster_, status_,
                          context_.mainQueue(), haptics_, pointer_},
          true);
      // The lambda captures the fixture and reads the flag anew on each call, which lets a test
      // flip offForFrontmost_ between two frames.
      services_ = std::make_unique<TouchServices>(TouchServices{
          context_.runtime(), context_.defaults(), log_, framework_, hid_, *recognizer_,
          &viewer_, [this] { return offForFrontmost_; }});
      listener_ = std::make_unique<DeviceListener>(*services_, machine_);
      // Runs the work already queued but does not reach the delayed registration: a trackpad still
      // has no callback when listener() returns.
      context_.runUntilIdle();
    }
    return *listener_;
  }
  // The `true` is force support, which makes an external device of the default family 128 a
  // magicTrackpad2.
  std::shared_ptr<SimMultitouchDevice> trackpad(std::uint64_t id, bool builtIn = false,
                                                std::int32_t family = 128) {
    return framework_.addDevice({id, family, builtIn, true, SensorSize{16000, 11000}});
  }

  TestContext context_;
  SimSystemLog log_;
  SimMultitouchFramework framework_;
  SimHidSystem hid_;
  // A model without a built-in trackpad, so trackpadConnected() depends on the devices a test
  // adds.
  SimMachineModel machine_{"Macmini9,1"};
  SimEventPoster poster_;
  SimStatusItemImage status_;
  SimHapticFeedback haptics_;
  SimPointerEvents pointer_;
  RecordingViewer viewer_;
  bool offForFrontmost_ = false;
  // These three stay last and in build order. Members are destroyed in reverse, so the listener
  // goes first, then the services it was built from, then the recognizer, all while the simulated
  // parts above still exist.
  std::unique_ptr<OneDrawRecognizer> recognizer_;
  std::unique_ptr<TouchServices> services_;
  std::unique_ptr<DeviceListener> listener_;
};

TEST_F(Listener, EnumeratedTrackpadsAreRegisteredOneSecondLater) {
  auto pad = trackpad(0x0400000012000000);
  auto mouse = framework_.addDevice({0x0400000034000000, 112, false, false, SensorSize{}});
  listener();
  auto devices = listener().devicesModel().devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(listener().devicesModel().deviceType(0x0400000034000000), DeviceType::magicMouse);
  EXPECT_EQ(listener().devicesModel().deviceType(0x0400000012000000), DeviceType::magicTrackpad2);
  EXPECT_EQ(pad->callbackCount(), 0u);

  // Brackets the delay: 0.99 s is just short of one second and must leave the count at 0, and 0.02
  // s more brings the clock to 1.01 s, where it becomes 1.
  context_.advance(Duration(0.99));
  EXPECT_EQ(pad->callbackCount(), 0u);
  context_.advance(Duration(0.02));
  EXPECT_EQ(pad->callbackCount(), 1u);
  EXPECT_EQ(mouse->callbackCount(), 0u);  // mice are never registered
  EXPECT_EQ(pad->startModes(), (std::vector<std::int32_t>{0x10000000}));
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"com-vantorel-Quintrel Registered trackpad"}));
  EXPECT_TRUE(listener().devicesModel().trackpadConnected());
}

TEST_F(Listener, RegistrationIsSkippedWithoutThePrivateFrameworkOrAHandle) {
  context_.defaults().usePrivateFramework().set(false);
  auto pad = trackpad(0x0400000012000000);
  listener();
  context_.advance(Duration(2));
  EXPECT_EQ(pad->callbackCount(), 0u);
  EXPECT_EQ(listener().trackpadRegistrar().registeredCount(), 0u);

  // A HID trackpad the framework has no device for: nothing registered, nothing logged.
  hid_.addDevice(hidDevice({{"VendorID", std::int64_t{76}},
                            {"ProductID", std::int64_t{613}},
                            {"LocationID", std::uint64_t{0x77000000}}}),
                 kPointer);
  context_.advance(Duration(2));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(Listener, FailedStartIsLoggedAsAnError) {
  auto pad = trackpad(0x0400000012000000);
  // Has to be set before the clock passes one second, when registration starts the device. The
  // single log entry expected below also rules out a success line beside the error.
  pad->setStartResult(-1);
  listener();
  context_.advance(Duration(1.5));
  ASSERT_EQ(log_.entries().size(), 1u);
  EXPECT_EQ(log_.entries()[0].level, SystemLogLevel::error);
  EXPECT_EQ(log_.entries()[0].line, "com-vantorel-Quintrel Unable to register device");
}

TEST_F(Listener, HidArrivalsAreAddedByLocationAndTrackpadsRegisteredUnderTheDerivedId) {
  // The built-in trackpad: the framework knows it but leaves it out of its list at start.
  auto builtIn = trackpad(0x0200000001000000, true, 98);
  framework_.setListed(builtIn, false);
  listener();
  EXPECT_EQ(hid_.scheduledCount(), 1);
  EXPECT_TRUE(hid_.runLoopRunning());

  // The product name together with ForceSupported 1 gives internalTrackpad2. For a built-in type,
  // location 0x1000000 becomes id 0x0200000001000000, the id of the unlisted framework device, and
  // that match is what lets the registrar find it.
  hid_.addDevice(hidDevice({{"VendorID", std::int64_t{1452}},
                            {"ProductID", std::int64_t{999}},
                            {"LocationID", std::uint64_t{0x1000000}},
                            {"Product", std::string("Apple Internal Keyboard / Trackpad")},
                            {"ForceSupported", std::int64_t{1}}}),
                 kPointer);
  EXPECT_EQ(listener().devicesModel().deviceType(0x0200000001000000), DeviceType::internalTrackpad2);
  context_.advance(Duration(1.01));
  EXPECT_TRUE(listener().trackpadRegistrar().isRegistered(0x0200000001000000));
  EXPECT_EQ(builtIn->callbackCount(), 1u);

  // Devices with missing or mistyped ids are ignored; unknown names are kept but not
  // registered.
  hid_.addDevice(hidDevice({{"VendorID", std::int64_t{1}}, {"ProductID", std::int64_t{2}}}),
                 kPointer);
  hid_.addDevice(hidDevice({{"VendorID", std::string("x")},
                            {"ProductID", std::int64_t{2}},
                            {"LocationID", std::uint64_t{0x9000000}}}),
                 kPointer);
  auto plain = hidDevice({{"VendorID", std::int64_t{1}},
                          {"ProductID", std::int64_t{2}},
                          {"LocationID", std::uint64_t{0x8000000}},
                          {"Product", std::string("USB Optical Mouse")}});
  hid_.addDevice(plain, kPointer);
  // The two are the built-in trackpad and the plain mouse; the arrivals without a usable vendor or
  // location left no entry. The mouse is stored under its location 0x8000000 with 04 as the top
  // byte, hence the id looked up next.
  EXPECT_EQ(listener().devicesModel().devices().size(), 2u);
  EXPECT_EQ(listener().devicesModel().deviceType(0x0400000008000000), DeviceType::unknown);
}

TEST_F(Listener, HidRemovalUnregisters) {
  auto pad = trackpad(0x0400000012000000);
  listener();
  context_.advance(Duration(1.01));
  auto padHid = hidDevice({{"VendorID", std::int64_t{76}},
                           {"ProductID", std::int64_t{613}},
                           {"LocationID", std::uint64_t{0x12000000}}});
  hid_.addDevice(padHid, kPointer);  // already known through the framework
  auto mouseHid = hidDevice({{"VendorID", std::int64_t{76}},
                             {"ProductID", std::int64_t{617}},
                             {"LocationID", std::uint64_t{0x34000000}}});
  hid_.addDevice(mouseHid, kPointer);
  // Drops the line logged when the trackpad was registered, so the check below sees removals only.
  log_.clear();

  // HID reports only location 0x12000000, yet the entry that came from the framework as
  // 0x0400000012000000 has to go, and its callback with it.
  hid_.removeDevice(padHid);
  EXPECT_FALSE(listener().trackpadRegistrar().isRegistered(0x0400000012000000));
  EXPECT_EQ(pad->callbackCount(), 0u);
  hid_.removeDevice(mouseHid);
  // The mouse never had a callback, but its removal is logged all the same, in the order the
  // devices left.
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"com-vantorel-Quintrel Unregistered trackpad",
                                                    "com-vantorel-Quintrel Unregistered Magic Mouse"}));
  EXPECT_TRUE(listener().devicesModel().devices().empty());
  EXPECT_FALSE(listener().devicesModel().magicMouseConnected());
}

TEST_F(Listener, ContactFramesReachTheRecognizerAndTheViewerWhileItIsOn) {
  context_.defaults().gestures().set(std::int64_t{16});
  auto pad = trackpad(0x0400000012000000);
  listener();
  context_.advance(Duration(1.01));

  // The recognizer gets this frame although the viewer is off, so the viewer's list stays empty
  // while a slideDown match already stands.
  pad->sendFrame({Contact(1, 1, 0.5f, 0.99f)}, 1);
  EXPECT_EQ(recognizer_->gestureMatch(), OneDrawGesture::slideDown);
  EXPECT_TRUE(viewer_.shown.empty());

  viewer_.active = true;
  pad->sendFrame({Contact(1, 4, 0.5f, 0.5f).vel(0, -0.3f)}, 2);
  EXPECT_TRUE(context_.keyState().gestureHyperActive);
  ASSERT_EQ(viewer_.shown.size(), 1u);
  EXPECT_EQ(viewer_.shown[0].deviceType, DeviceType::magicTrackpad2);

  // Switched off for the frontmost application: frames are dropped before the tracker.
  offForFrontmost_ = true;
  // This contact ends the hyper state once it gets through, as the last frame of the test shows.
  // The flag still being set here therefore means that the recognizer did not see it either.
  pad->sendFrame({Contact(1, 5, 0.5f, 0.5f)}, 3);
  EXPECT_EQ(viewer_.shown.size(), 1u);
  EXPECT_TRUE(context_.keyState().gestureHyperActive);
  offForFrontmost_ = false;

  // A frame that lost its context is logged and dropped.
  log_.clear();
  pad->sendFrame({Contact(1, 5, 0.5f, 0.5f)}, 4, nullptr);
  EXPECT_EQ(log_.lines(), (std::vector<std::string>{"com-vantorel-Quintrel MT callback with nil values"}));
  pad->sendFrame({Contact(1, 5, 0.5f, 0.5f)}, 5);
  EXPECT_FALSE(context_.keyState().gestureHyperActive);
}

TEST_F(Listener, LaptopModelCountsAsHavingATrackpad) {
  // Set before listener() builds the model. No device is added, so both answers rest on the model
  // name alone.
  machine_.setModelName("MacBookAir10,1");
  EXPECT_TRUE(listener().devicesModel().hasBuiltInTrackpad());
  EXPECT_TRUE(listener().devicesModel().trackpadConnected());
}

}  // namespace
}  // namespace quintrel
