#include "settings/SettingsFileSync.h"

namespace quintrel {

SettingsFileSync::SettingsFileSync(FileWatcher& watcher, const std::filesystem::path& document,
                                   SettingsStore& store, Defaults& defaults, Scheduler& mainQueue,
                                   std::function<void()> changed)
    : state_(std::make_shared<State>(store, defaults, mainQueue, std::move(changed))) {
  // The folder is watched, so it must be there before the first setting is written.
  std::error_code ignored;
  std::filesystem::create_directories(document.parent_path(), ignored);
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
    const auto keys = alive->store.reload();
    if (keys.empty()) return;
    alive->defaults.reload(keys);
    if (alive->changed) alive->changed();
  });
}

}  // namespace quintrel
