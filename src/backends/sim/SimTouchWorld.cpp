/*
 * Drives the touch half of a simulated machine. Connected devices are registered with both the
 * multitouch framework and HID; frames, gestures and pointer moves are then fed in through the
 * world's own methods. prepare() builds the recognizer, viewer manager, window source and service
 * bundle, and start() calls it before bringing up the device listener, at once or later from the
 * main queue. Touch events end in RecordingViewer, which stores each one before passing it to an
 * active viewer manager.
 */
#include "backends/sim/SimTouchWorld.h"

#include <any>

#include "backends/sim/SimKeyboardWorld.h"
#include "settings/Defaults.h"

namespace quintrel {

namespace {

constexpr std::uint64_t kBuiltInLocation = 0x1000000;
constexpr HidDeviceMatching kPointerDevice{1, 2};

struct HidIdentity {
  std::int64_t vendor;
  std::int64_t product;
};

// The vendor and product a device of each kind reports (the first of the kind's table rows).
HidIdentity hidIdentity(DeviceType kind) {
  switch (kind) {
    case DeviceType::magicMouse: return {1452, 781};
    case DeviceType::magicMouse2: return {76, 617};
    case DeviceType::magicTrackpad: return {1452, 782};
    case DeviceType::magicTrackpad2: return {76, 613};
    case DeviceType::internalTrackpad: return {1452, 566};
    case DeviceType::internalTrackpad2: return {1452, 635};
    case DeviceType::unknown:
    case DeviceType::unknownWithForce: return {0, 0};
  }
  return {0, 0};
}

}  // namespace

SimTouchWorld::SimTouchWorld(SimKeyboardWorld& keyboard) : keyboard_(keyboard) {
  frontmostToggle_ = keyboard_.runtime.notifications().subscribe(
      "frontmostAppToggle", [this](const std::any& object) {
        // The pointer form of any_cast yields null for another payload type, so such a
        // notification leaves the flag as it was.
        if (const bool* off = std::any_cast<bool>(&object)) offForFrontmostApp_ = *off;
      });
}

SimTouchWorld::~SimTouchWorld() {
  // The listener's registrars and the sources hold on to the recognizer and the viewer.
  deviceListener_.reset();
  windowTouchSource_.reset();
}

// The returned reference points into devices_, so a later connect() may invalidate it when the
// vector grows.
const SimTouchWorld::ConnectedDevice& SimTouchWorld::connect(DeviceType kind, SensorSize size) {
  ConnectedDevice d{kind, 0, 0, size, nullptr, nullptr};
  if (isBuiltInKind(kind)) {
    d.locationId = kBuiltInLocation;
  } else {
    d.locationId = nextLocation_;
    // The first external device gets 0x20000000, the second 0x20100000.
    nextLocation_ += 0x100000;
  }
  d.deviceId = Device::deviceIdFor(d.locationId, kind);
  d.device = framework.addDevice(SimMultitouchDevice::Info{
      d.deviceId, isMouseKind(kind) ? kMagicMouseFamilyId : 128, isBuiltInKind(kind),
      isForceKind(kind), size});
  const HidIdentity identity = hidIdentity(kind);
  d.hid = std::make_shared<const HidDevice>(std::map<std::string, HidProperty>{
      {"VendorID", identity.vendor},
      {"ProductID", identity.product},
      {"LocationID", d.locationId},
      {"Product", std::string(deviceTypeName(kind))}});
  keyboard_.machine.hid().addDevice(d.hid, kPointerDevice);
  devices_.push_back(d);
  return devices_.back();
}

void SimTouchWorld::sendFrame(std::size_t device, const std::vector<MTTouch>& contacts,
                              double timestamp) {
  // Devices are indexed from 0 in connection order; at() throws std::out_of_range for an index
  // past the end.
  devices_.at(device).device->sendFrame(contacts, timestamp);
}

void SimTouchWorld::sendGesture(WindowGestureEvent gesture) {
  gestureTouches.send(std::move(gesture), keyboard_.machine.eventTaps(), pointerLocation_);
}

void SimTouchWorld::movePointer(ScreenPoint to) {
  pointerLocation_ = to;
  // A frozen pointer shows up as a new warp made while the event is delivered. If a move to (700,
  // 400) triggers a warp to (600, 400), the location ends at (600, 400); with several warps the
  // last one wins.
  const std::size_t warpsBefore = pointer.warps().size();
  pointer.sendEvent(PointerEvent{PointerEventKind::mouseMoved, to});
  if (pointer.warps().size() > warpsBefore) pointerLocation_ = pointer.warps().back();
}

void SimTouchWorld::prepare() {
  // Later calls do nothing, so start() can call this whether or not the caller already has. The
  // recognizer comes first because the window source and the services take a reference to it.
  if (recognizer_) return;
  Defaults& defaults = keyboard_.defaults;
  recognizer_ = std::make_unique<OneDrawRecognizer>(
      OneDrawServices{defaults, keyboard_.keyState, keyboard_.machine.poster(),
                      keyboard_.machine.statusImage(), keyboard_.runtime.mainQueue(), haptics,
                      pointer},
      defaults.usePrivateFramework().value());
  viewerManager_ = std::make_unique<ViewerManager>(windows, systemLog);
  windowTouchSource_ = std::make_unique<WindowTouchSource>(
      defaults, *recognizer_, keyboard_.runtime.mainQueue(), &recordingViewer_, &gestureTouches);
  services_ = std::make_unique<TouchServices>(TouchServices{
      keyboard_.runtime, defaults, systemLog, framework, keyboard_.machine.hid(), *recognizer_,
      &recordingViewer_, [this] { return offForFrontmostApp_; }});
}

void SimTouchWorld::start() {
  prepare();
  Defaults& defaults = keyboard_.defaults;
  if (defaults.usePrivateFramework().value()) {
    // Together with the event tap, after the same delay.
    const std::int64_t delay = defaults.touchListenerDelay().value();
    // A delay of zero or less starts the listener within this call; otherwise listener() stays
    // null until the main queue runs the block.
    if (delay < 1) {
      startListener();
    } else {
      keyboard_.runtime.mainQueue().asyncAfter(Duration(static_cast<double>(delay)),
                                               [this] { startListener(); });
    }
  }
  if (defaults.launchViewerOnStart().value()) viewerManager_->setViewerActive(true);
}

void SimTouchWorld::startListener() {
  // An existing listener is kept. prepare() must have run, since viewerManager_ and services_ are
  // dereferenced below.
  if (deviceListener_) return;
  mouseClickSupport_ = std::make_unique<MouseClickSupport>(preferenceSuites, keyboard_.defaults,
                                                           viewerManager_->clickZone());
  deviceListener_ = std::make_unique<DeviceListener>(*services_, machineModel);
}

void SimTouchWorld::RecordingViewer::displayTouchEvent(const TouchEvent& event) {
  world_.touchEvents_.push_back(event);
  // The manager is null until prepare() has built it; events are recorded even then.
  ViewerManager* manager = world_.viewerManager_.get();
  if (manager != nullptr && manager->isViewerActive()) manager->displayTouchEvent(event);
}

}  // namespace quintrel
