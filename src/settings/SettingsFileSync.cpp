#include "settings/SettingsFileSync.h"

namespace quintrel {

SettingsFileSync::SettingsFileSync(FileWatcher& watcher, const std::filesystem::path& document,
                                   SettingsStore& store, Defaults& defaults, Scheduler& mainQueue)
    : state_(std::make_shared<State>(store, defaults, mainQueue)) {
  std::weak_ptr<State> weak = state_;
  watch_ = watcher.watch(document, [weak] { fileChanged(weak); });
}

SettingsFileSync::~SettingsFileSync() {
  watch_.reset();  // no more calls from the watcher's thread
}

void SettingsFileSync::fileChanged(const std::weak_ptr<State>& weak) {
  const auto state = weak.lock();
  // A burst of changes (our own writes included) is taken in once.
  if (!state || state->pending.exchange(true)) return;
  state->mainQueue.async([weak] {
    const auto alive = weak.lock();
    if (!alive) return;
    alive->pending = false;
    alive->defaults.reload(alive->store.reload());
  });
}

}  // namespace quintrel
