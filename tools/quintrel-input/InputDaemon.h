#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/linux/InotifyFileWatcher.h"
#include "backends/linux/KeyboardDefaultsInputSource.h"
#include "backends/linux/LinuxInputDevices.h"
#include "backends/linux/SystemDeviceIo.h"
#include "backends/linux/UdevInputDeviceMonitor.h"
#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimApplicationHost.h"
#include "backends/sim/SimCommandRunner.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimMachineModel.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "backends/linux/StandardErrorSystemLog.h"
#include "base/Runtime.h"
#include "keyboard/HyperActivation.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/KeyboardEnvironment.h"
#include "keyboard/KeyboardPipeline.h"
#include "keyboard/SharedKeyState.h"
#include "logging/Logging.h"
#include "settings/Defaults.h"
#include "settings/JsonSettingsStore.h"
#include "settings/SettingsFileSync.h"
#include "touch/DeviceListener.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchServices.h"

namespace quintrel {

// The keyboard pipeline on this computer's real keyboards, and the touch pipeline on its
// touchpads when the multitouch devices are to be read, run from the settings document with no
// user interface: waits until the input devices may be used (saying what is missing and how to
// grant it), then takes every keyboard, follows hot-plug, and on stop (or the emergency chord)
// lets go of every grab and every key.
class InputDaemon {
 public:
  struct Options {
    std::filesystem::path settings = JsonSettingsStore::defaultPath();
    std::string uinputPath = "/dev/uinput";
    bool verbose = false;
  };

  explicit InputDaemon(Options options);
  ~InputDaemon();
  InputDaemon(const InputDaemon&) = delete;
  InputDaemon& operator=(const InputDaemon&) = delete;

  // Runs until stop() or the emergency chord; the exit status for main.
  int run();
  // Safe from any thread.
  void stop();

 private:
  void startInput();
  void startTouch();
  void settingsChanged();

  Options options_;
  ThreadedRuntime runtime_;
  Logging logging_{runtime_};
  StandardErrorSystemLog systemLog_;
  JsonSettingsStore store_;
  Defaults defaults_{runtime_.notifications(), store_};
  SharedKeyState keyState_;
  HyperFlags hyperFlags_{defaults_};
  SystemDeviceIo io_;
  LinuxInputDevices devices_{io_, runtime_.mainQueue(), logging_, systemLog_};
  LinuxKeyboardMachine& machine_ = devices_.machine();
  SimStatusItemImage statusImage_;
  HyperActivation hyperActivation_{keyState_, defaults_, statusImage_, runtime_.mainQueue()};
  ScriptedAlertPresenter alerts_;
  SimApplicationHost application_;
  SimCommandRunner commands_;
  // The layout the system is configured with: the daemon has no display to ask.
  InotifyFileWatcher layoutWatcher_;
  KeyboardDefaultsInputSource inputSource_{runtime_.mainQueue(), layoutWatcher_, logging_};
  KeyboardEnvironment env_{runtime_,        defaults_,        keyState_,
                           hyperFlags_,     hyperActivation_, logging_,
                           systemLog_,      alerts_,          application_,
                           commands_,       machine_.eventTaps(), machine_.poster(),
                           machine_.hid(),  machine_.capsLock(),  machine_.keyboardServices(),
                           inputSource_};
  SimHapticFeedback haptics_;
  SimPointerEvents pointer_;
  SimMachineModel machineModel_;
  std::unique_ptr<OneDrawRecognizer> recognizer_;
  std::unique_ptr<TouchServices> touchServices_;
  std::unique_ptr<DeviceListener> deviceListener_;

  std::unique_ptr<UdevInputDeviceMonitor> monitor_;
  std::unique_ptr<KeyboardPipeline> pipeline_;
  // Changes that quintrel-defaults, the agent or the cloud import make to the settings document.
  InotifyFileWatcher settingsWatcher_;
  std::unique_ptr<SettingsFileSync> settingsSync_;
  std::atomic<bool> emergency_{false};
  int status_ = 0;
};

}  // namespace quintrel
