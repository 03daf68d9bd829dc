#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimMachine.h"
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

class ConsoleDestination;
class GestureEventSink;

// The keyboard pipeline's whole world on virtual time: settings in memory, the shared key
// state, a logger, and the simulated machine behind every port. The replay tool and the tests
// build one each.
class SimKeyboardWorld {
 public:
  SimKeyboardWorld();
  ~SimKeyboardWorld();
  SimKeyboardWorld(const SimKeyboardWorld&) = delete;
  SimKeyboardWorld& operator=(const SimKeyboardWorld&) = delete;

  // Builds the pipeline (once) and runs its start-up, then lets 0.4 s of virtual time pass so
  // that the HID listener is running. `gestures` gets the tap's gesture events; `withTap` runs
  // right after the pipeline's start-up, as what the application starts beside the tap does.
  void start(Scheduler* sharedQueue = nullptr, GestureEventSink* gestures = nullptr,
             const std::function<void()>& withTap = {});
  KeyboardPipeline& pipeline() { return *pipeline_; }
  bool started() const { return pipeline_ != nullptr; }

  // Log lines as "LEVEL message" from now on.
  const std::vector<std::string>& captureLog();
  const std::vector<std::string>& logLines() const { return logLines_; }

  ManualRuntime runtime;
  MemorySettingsStore store;
  Defaults defaults{runtime.notifications(), store};
  SharedKeyState keyState;
  HyperFlags hyperFlags{defaults};
  SimMachine machine{runtime};
  HyperActivation hyperActivation{keyState, defaults, machine.statusImage(),
                                  runtime.mainQueue()};
  Logging logging{runtime};
  SimSystemLog systemLog;
  ScriptedAlertPresenter alerts;
  KeyboardEnvironment env{runtime,
                          defaults,
                          keyState,
                          hyperFlags,
                          hyperActivation,
                          logging,
                          systemLog,
                          alerts,
                          machine.application(),
                          machine.commands(),
                          machine.eventTaps(),
                          machine.poster(),
                          machine.hid(),
                          machine.capsLock(),
                          machine.keyboardServices(),
                          machine.inputSource()};

 private:
  std::unique_ptr<KeyboardPipeline> pipeline_;
  std::shared_ptr<ConsoleDestination> console_;
  std::vector<std::string> logLines_;
};

}  // namespace quintrel
