#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/linux/LinuxKeyboardMachine.h"
#include "backends/linux/RecordedDeviceIo.h"
#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimApplicationHost.h"
#include "backends/sim/SimCommandRunner.h"
#include "backends/sim/SimKeyboardInputSource.h"
#include "backends/sim/SimStatusItemImage.h"
#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "keyboard/HyperActivation.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/KeyboardEnvironment.h"
#include "keyboard/KeyboardPipeline.h"
#include "keyboard/SharedKeyState.h"
#include "logging/Logging.h"
#include "settings/Defaults.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {

// The keyboard pipeline on the Linux keyboard machine, on virtual time, with recorded devices
// behind the device seam. Everything written to the virtual keyboard is kept as
// "T out KEY_NAME VALUE". The replay tool and the tests build one each.
class LinuxReplayWorld {
 public:
  LinuxReplayWorld();
  ~LinuxReplayWorld();
  LinuxReplayWorld(const LinuxReplayWorld&) = delete;
  LinuxReplayWorld& operator=(const LinuxReplayWorld&) = delete;

  // Makes the virtual keyboard, takes every keyboard there is and starts the pipeline; then
  // lets 0.4 s pass, so that the HID listener is running.
  void start();
  bool started() const { return pipeline_ != nullptr; }
  // Plugs in a keyboard; once started, the machine takes it as hot-plug would.
  void plug(const std::string& path, const EvemuRecording& description);
  void unplug(const std::string& path);
  // One event from a device, then the machine reads what it has.
  void send(const std::string& path, std::uint16_t type, std::uint16_t code, std::int32_t value);
  // A key change and its report.
  void key(const std::string& path, std::uint16_t code, bool down);
  // Lets virtual time pass up to `seconds` since the start of the world.
  void advanceTo(double seconds);
  double now() { return runtime.manualClock().elapsed(); }
  void serviceAll();

  const std::vector<std::string>& output() const { return output_; }
  // The keys down on the virtual keyboard now.
  std::vector<std::string> virtualKeysDown() const;

  ManualRuntime runtime;
  MemorySettingsStore store;
  Defaults defaults{runtime.notifications(), store};
  SharedKeyState keyState;
  HyperFlags hyperFlags{defaults};
  RecordedDeviceIo io;
  LinuxKeyboardMachine machine{io, [this] { runtime.runUntilIdle(); }};
  SimStatusItemImage statusImage;
  HyperActivation hyperActivation{keyState, defaults, statusImage, runtime.mainQueue()};
  Logging logging{runtime};
  SimSystemLog systemLog;
  ScriptedAlertPresenter alerts;
  SimApplicationHost application;
  SimCommandRunner commands;
  SimKeyboardInputSource inputSource{runtime.mainQueue()};
  KeyboardEnvironment env{runtime,         defaults,       keyState,
                          hyperFlags,      hyperActivation, logging,
                          systemLog,       alerts,         application,
                          commands,        machine.eventTaps(), machine.poster(),
                          machine.hid(),   machine.capsLock(), machine.keyboardServices(),
                          inputSource};

 private:
  std::unique_ptr<KeyboardPipeline> pipeline_;
  std::vector<std::string> output_;
  std::vector<std::string> plugged_;
};

}  // namespace quintrel
