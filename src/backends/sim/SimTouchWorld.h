#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimMachineModel.h"
#include "backends/sim/SimMultitouchFramework.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimPreferenceSuites.h"
#include "backends/sim/SimSystemLog.h"
#include "backends/sim/SimViewerWindowFactory.h"
#include "backends/sim/SimWindowGestureTouches.h"
#include "base/NotificationCenter.h"
#include "touch/DeviceListener.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"
#include "touch/TouchServices.h"
#include "touch/WindowTouchSource.h"
#include "viewer/MouseClickSupport.h"
#include "viewer/ViewerManager.h"

namespace quintrel {

class SimKeyboardWorld;

// The touch side of the simulated machine and of the program, beside a keyboard world whose
// settings, key state, event taps, poster and HID system it shares. The hardware (multitouch
// devices, the pointer) exists from construction; the program's pieces are built by prepare()
// before the keyboard pipeline starts and started by start(), as the application's start-up
// does. Every touch event either source produces is recorded, whether or not the viewer is on.
class SimTouchWorld {
 public:
  struct ConnectedDevice {
    DeviceType kind;
    std::uint64_t deviceId;
    std::uint64_t locationId;
    SensorSize size;
    std::shared_ptr<SimMultitouchDevice> device;
    std::shared_ptr<const HidDevice> hid;
  };

  // Where the pointer is before anything moves it.
  static constexpr ScreenPoint kInitialPointer{600, 400};

  explicit SimTouchWorld(SimKeyboardWorld& keyboard);
  ~SimTouchWorld();
  SimTouchWorld(const SimTouchWorld&) = delete;
  SimTouchWorld& operator=(const SimTouchWorld&) = delete;

  // A trackpad or mouse on the multitouch framework and, as a pointer device, on HID.
  // Built-in kinds sit at HID location 0x1000000; each other device gets a location of its own.
  const ConnectedDevice& connect(DeviceType kind, SensorSize size);
  const std::vector<ConnectedDevice>& devices() const { return devices_; }
  // One contact frame from a device, as the framework's thread delivers it.
  void sendFrame(std::size_t device, const std::vector<MTTouch>& contacts, double timestamp);
  // One window-system gesture event with these touches, through the event taps; it carries
  // the pointer's location.
  void sendGesture(WindowGestureEvent gesture);
  // The user moves the pointer; monitors see it, and a frozen pointer is put back.
  void movePointer(ScreenPoint to);
  ScreenPoint pointerLocation() const { return pointerLocation_; }

  void prepare();
  GestureEventSink* gestureSink() { return windowTouchSource_.get(); }
  // The device listener (when `usePrivateFramework` is on; after `touchListenerDelay` as the
  // event tap) and the viewer flag (`launchViewerOnStart`).
  void start();

  OneDrawRecognizer* recognizer() { return recognizer_.get(); }
  ViewerManager* viewer() { return viewerManager_.get(); }
  DeviceListener* listener() { return deviceListener_.get(); }
  const std::vector<TouchEvent>& touchEvents() const { return touchEvents_; }

  // Told of each touch system-log line ("log LINE") and haptic pulse ("haptic pulse") as it
  // happens.
  std::function<void(const std::string&)> onObservation;

 private:
  class ObservedSystemLog : public SimSystemLog {
   public:
    explicit ObservedSystemLog(SimTouchWorld& world) : world_(world) {}
    void log(SystemLogLevel level, std::string_view line) override {
      SimSystemLog::log(level, line);
      if (world_.onObservation) world_.onObservation("log " + std::string(line));
    }

   private:
    SimTouchWorld& world_;
  };
  class ObservedHaptics : public SimHapticFeedback {
   public:
    explicit ObservedHaptics(SimTouchWorld& world) : world_(world) {}
    void performLevelChange() override {
      SimHapticFeedback::performLevelChange();
      if (world_.onObservation) world_.onObservation("haptic pulse");
    }

   private:
    SimTouchWorld& world_;
  };

 public:
  SimMultitouchFramework framework;
  SimPointerEvents pointer;
  ObservedHaptics haptics{*this};
  SimMachineModel machineModel;
  SimPreferenceSuites preferenceSuites;
  SimViewerWindowFactory windows;
  SimWindowGestureTouches gestureTouches;
  ObservedSystemLog systemLog{*this};

 private:
  // Records every touch event and hands it on to the viewer while the viewer is on.
  class RecordingViewer : public TouchEventViewer {
   public:
    explicit RecordingViewer(SimTouchWorld& world) : world_(world) {}
    bool isViewerActive() const override { return true; }
    void displayTouchEvent(const TouchEvent& event) override;

   private:
    SimTouchWorld& world_;
  };

  void startListener();

  SimKeyboardWorld& keyboard_;
  std::vector<ConnectedDevice> devices_;
  std::uint64_t nextLocation_ = 0x20000000;
  ScreenPoint pointerLocation_ = kInitialPointer;
  bool offForFrontmostApp_ = false;
  NotificationCenter::Subscription frontmostToggle_;

  RecordingViewer recordingViewer_{*this};
  std::vector<TouchEvent> touchEvents_;
  std::unique_ptr<OneDrawRecognizer> recognizer_;
  std::unique_ptr<ViewerManager> viewerManager_;
  std::unique_ptr<WindowTouchSource> windowTouchSource_;
  std::unique_ptr<TouchServices> services_;
  std::unique_ptr<MouseClickSupport> mouseClickSupport_;
  std::unique_ptr<DeviceListener> deviceListener_;
};

}  // namespace quintrel
