#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/Scheduler.h"
#include "ports/FileWatcher.h"
#include "settings/Defaults.h"
#include "settings/SettingsStore.h"

namespace quintrel {

// Keeps the running program's settings in step with the settings document when another
// process writes it (quintrel-defaults, the cloud import of a second instance): each change of
// the file is taken in on the main queue, and every setting whose value changed announces it
// as if it had been set here; then `changed` runs, so whatever reads settings only at certain
// moments (the key remapping, the event mask) can catch up. The document's folder is made
// when missing, since it is what is watched.
class SettingsFileSync {
 public:
  SettingsFileSync(FileWatcher& watcher, const std::filesystem::path& document, SettingsStore& store,
                   Defaults& defaults, Scheduler& mainQueue, std::function<void()> changed = {});
  ~SettingsFileSync();
  SettingsFileSync(const SettingsFileSync&) = delete;
  SettingsFileSync& operator=(const SettingsFileSync&) = delete;

 private:
  struct State {
    State(SettingsStore& s, Defaults& d, Scheduler& q, std::function<void()> c)
        : store(s), defaults(d), mainQueue(q), changed(std::move(c)) {}
    SettingsStore& store;
    Defaults& defaults;
    Scheduler& mainQueue;
    std::function<void()> changed;
    std::atomic<bool> pending{false};
  };
  static void fileChanged(const std::weak_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::unique_ptr<FileWatcher::Watch> watch_;
};

}  // namespace quintrel
