#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../quintrel-launcher/PosixCommandRunner.h"
#include "backends/linux/StandardErrorSystemLog.h"
#include "app/AppDelegate.h"
#include "app/DeviceAccessGuide.h"
#include "backends/linux/InotifyFileWatcher.h"
#include "backends/linux/KeyboardDefaultsInputSource.h"
#include "backends/linux/LinuxInputDevices.h"
#include "backends/linux/SplitEventPoster.h"
#include "backends/linux/SystemDeviceIo.h"
#include "backends/qt/DBusDistributedNotifications.h"
#include "backends/qt/FolderCloudKeyValueStore.h"
#include "backends/qt/HttpUpdateChecker.h"
#include "backends/qt/QtAccessibilityGuideWindow.h"
#include "backends/qt/QtAlertPresenter.h"
#include "backends/qt/QtEntryBarViews.h"
#include "backends/qt/QtApplicationHost.h"
#include "backends/qt/QtLogView.h"
#include "backends/qt/QtOverlayWindows.h"
#include "backends/qt/QtPreferencesWindowFactory.h"
#include "backends/qt/QtStatusBar.h"
#include "backends/qt/QtViewerWindow.h"
#include "backends/qt/XdgLoginItems.h"
#include "backends/linux/AtspiAccessibility.h"
#include "backends/linux/TesseractTextRecognizer.h"
#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimDisplayCapture.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimGlobalShortcuts.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimKeyCharacters.h"
#include "backends/sim/SimMachineModel.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimTextRecognizer.h"
#include "backends/sim/SimWindowGestureTouches.h"
#include "backends/sim/SimWindowServer.h"
#include "backends/sim/SimWorkspace.h"
#include "context/Context.h"
#include "X11SeekPorts.h"
#include "settings/SettingsFileSync.h"

namespace quintrel {

// The desktop agent: the program's context on the Qt runtime, every port, and the application
// delegate assembled from them. Windows, tray, alerts and overlays are Qt's. On an X11 desktop
// seek reads the real screens, window list and pointer, recognises text with Tesseract and
// clicks through XTest; elsewhere (and for what is missing) the in-process stand-ins serve, so
// the program starts and its windows work everywhere. Keyboards and touchpads are this
// computer's (evdev in, one uinput keyboard out) once the program may use them; until then it
// runs without remapping and the guide window says how to grant access.
class DesktopAgent {
 public:
  // Where the input devices come from: the kernel's by default.
  struct InputDevices {
    DeviceIo* io = nullptr;                  // null: the kernel's device nodes
    InputDeviceMonitor* monitor = nullptr;  // null: udev's
    std::string uinputPath = "/dev/uinput";
  };

  // Need the QApplication to exist.
  DesktopAgent();
  explicit DesktopAgent(InputDevices devices);
  ~DesktopAgent();
  DesktopAgent(const DesktopAgent&) = delete;
  DesktopAgent& operator=(const DesktopAgent&) = delete;

  // Finishes launching, then tells a launcher that started us at login that we run.
  void launch();
  // Waits for access to the keyboards and touchpads (showing the guide while it is missing),
  // then remaps them until terminate().
  void takeInputDevices();
  void terminate();

  AppDelegate& app() { return *app_; }
  Context& context() { return *context_; }
  QtApplicationHost& application() { return application_; }
  QtStatusBar& statusBar() { return statusBar_; }
  QtPreferencesWindowFactory& preferenceWindows() { return preferenceWindows_; }
  QtLogView& logView() { return logView_; }
  QtAlertPresenter& alerts() { return alerts_; }
  QtAccessibilityGuideWindowFactory& guideWindows() { return guideWindows_; }
  QtOverlayWindows& overlayWindows() { return overlayWindows_; }
  QtEntryBarViews& entryBar() { return entryBar_; }
  DBusDistributedNotifications& distributedNotifications() { return distributedNotifications_; }
  // Whether seek works on the real X11 screens (false: on the stand-ins).
  bool seeksOnX11() const { return x11_ != nullptr; }
  LinuxInputDevices& inputDevices() { return inputDevices_; }
  DeviceAccessGuide& deviceAccessGuide() { return *deviceAccessGuide_; }

 private:
  // The X11 seek backends and the text recogniser, where the desktop offers them.
  void openSeekPorts();
  void grabShortcut(const std::string& name, const std::string& keys);
  void report(bool warning, const std::string& line);
  void inputAccessMissing(const InputDeviceAccess::Report& report);
  void startInputDevices();

  std::unique_ptr<Context> context_;
  bool launched_ = false;
  std::vector<std::pair<bool, std::string>> startReports_;  // warning?, line
  StandardErrorSystemLog systemLog_;
  QtAlertPresenter alerts_;
  QtApplicationHost application_;
  PosixCommandRunner commands_;
  SystemDeviceIo systemDeviceIo_;
  InputDevices inputSetup_;
  LinuxInputDevices inputDevices_;
  std::unique_ptr<InputDeviceMonitor> udevMonitor_;
  InputDeviceMonitor* monitor_ = nullptr;
  // Mouse events where no desktop takes them.
  SimEventPoster mouseStandIn_;
  std::unique_ptr<SplitEventPoster> poster_;
  // The system's configured layout, where X does not tell the selected one.
  InotifyFileWatcher layoutWatcher_;
  KeyboardDefaultsInputSource layoutDefaults_;
  // Other applications' elements, where the session has no accessibility bus.
  SimAccessibility accessibility_;
  QtAccessibilityGuideWindowFactory guideWindows_;
  QtStatusBar statusBar_;
  SimWorkspace workspace_;
  DBusDistributedNotifications distributedNotifications_;
  XdgLoginItems loginItems_;
  HttpUpdateChecker updates_;
  SimGlobalShortcuts shortcuts_;
  QtPreferencesWindowFactory preferenceWindows_;
  QtLogView logView_;
  QtViewerWindowFactory viewerWindows_;
  SimMachineModel machineModel_;
  SimHapticFeedback haptics_;
  SimPointerEvents pointer_;
  SimWindowGestureTouches gestureTouches_;
  SimScreens screens_;
  SimDisplayCapture displays_;
  SimTextRecognizer recognizer_;
  SimWindowServer windowServer_;
  SimKeyCharacters keyCharacters_;
  QtOverlayWindows overlayWindows_;
  QtEntryBarViews entryBar_;
  FolderCloudKeyValueStore cloudStore_;
  std::unique_ptr<X11SeekPorts> x11_;
  // Shared with its warm-up on the global queue, which may outlive the agent.
  std::shared_ptr<TesseractTextRecognizer> tesseract_;
  std::unique_ptr<AtspiAccessibility> atspi_;
  std::unique_ptr<AppDelegate> app_;
  std::unique_ptr<DeviceAccessGuide> deviceAccessGuide_;
  // Changes that quintrel-defaults or another process make to the settings document.
  InotifyFileWatcher settingsWatcher_;
  std::unique_ptr<SettingsFileSync> settingsSync_;
};

}  // namespace quintrel
