/*
 * Keeps change handlers by path and runs them when a test says a file changed; the disk is never
 * looked at. Each watch object stands for one entry and removes it when destroyed, so it must not
 * outlive the watcher it refers to. One mutex guards the table, but handlers run outside it.
 */
#include "backends/sim/SimFileWatcher.h"

#include <vector>

namespace quintrel {

class SimFileWatcher::SimWatch : public FileWatcher::Watch {
 public:
  SimWatch(SimFileWatcher& owner, int id) : owner_(owner), id_(id) {}
  ~SimWatch() override {
    std::lock_guard lock(owner_.mutex_);
    // Matched by id, since several watches may share a path and only this one must go.
    std::erase_if(owner_.handlers_, [&](const auto& entry) { return entry.second.first == id_; });
  }

 private:
  SimFileWatcher& owner_;
  const int id_;
};

std::unique_ptr<FileWatcher::Watch> SimFileWatcher::watch(const std::filesystem::path& file,
                                                          std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  // Paths are compared as written: "a/b" and "a/./b" are different keys.
  handlers_.emplace(file, std::make_pair(id, std::move(changed)));
  return std::make_unique<SimWatch>(*this, id);
}

void SimFileWatcher::fileChanged(const std::filesystem::path& file) {
  // Handlers are copied under the lock and called after it is released. The mutex is not
  // recursive, so a handler that adds or drops a watch would otherwise lock it twice on the same
  // thread.
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    const auto [begin, end] = handlers_.equal_range(file);
    for (auto it = begin; it != end; ++it) due.push_back(it->second.second);
  }
  for (const auto& handler : due) handler();
}

std::size_t SimFileWatcher::watchCount() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

}  // namespace quintrel
