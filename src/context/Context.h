#pragma once

#include <memory>
#include <string>

#include "base/BundleInfo.h"
#include "base/Runtime.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/RelaxedAtomic.h"
#include "keyboard/SharedKeyState.h"
#include "logging/Logging.h"
#include "settings/Defaults.h"
#include "settings/MemorySettingsStore.h"
#include "settings/SettingsStore.h"

namespace quintrel {

// The program's own package names.
BundleInfo quintrelBundle();

// Owns the process-wide pieces: runtime (notification centre, queues, clock), the settings
// domain and registry, the logger, the shared key state and the Hyper flag sets. main builds one for the program and
// each test builds its own; objects receive references to the pieces they use.
class Context {
 public:
  // The program: real threads, the settings document under the XDG config directory.
  static std::unique_ptr<Context> forProgram();
  // The same on a runtime the shell provides (the toolkit's event loop as the main queue).
  static std::unique_ptr<Context> forProgram(std::unique_ptr<Runtime> runtime);

  Context(std::unique_ptr<Runtime> runtime, std::unique_ptr<SettingsStore> store,
          BundleInfo bundle);
  virtual ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Runtime& runtime() { return *runtime_; }
  NotificationCenter& notifications() { return runtime_->notifications(); }
  Scheduler& mainQueue() { return runtime_->mainQueue(); }
  Clock& clock() { return runtime_->clock(); }
  SettingsStore& settingsStore() { return *store_; }
  Defaults& defaults() { return defaults_; }
  Logging& logging() { return logging_; }
  SharedKeyState& keyState() { return keyState_; }
  HyperFlags& hyperFlags() { return hyperFlags_; }
  const BundleInfo& bundle() const { return bundle_; }
  // Set once start-up has finished; uploads of the configuration wait for it.
  RelaxedAtomic<bool>& startupComplete() { return startupComplete_; }

 private:
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<SettingsStore> store_;
  BundleInfo bundle_;
  Logging logging_;
  Defaults defaults_;
  SharedKeyState keyState_;
  HyperFlags hyperFlags_;
  RelaxedAtomic<bool> startupComplete_;
};

// A context for tests: virtual time and an in-memory settings domain, fresh each time.
class TestContext : public Context {
 public:
  explicit TestContext(std::map<std::string, SettingValue> storedSettings = {});

  ManualRuntime& manualRuntime() { return static_cast<ManualRuntime&>(runtime()); }
  MemorySettingsStore& memoryStore() { return static_cast<MemorySettingsStore&>(settingsStore()); }
  void runUntilIdle() { manualRuntime().runUntilIdle(); }
  void advance(Duration by) { manualRuntime().advance(by); }
};

}  // namespace quintrel
