#pragma once

#include <memory>
#include <mutex>

namespace quintrel {

// Publishes immutable values from one thread to readers on others. A reader takes a
// reference-counted snapshot, so a value it holds is never changed or freed under it. The
// lock only guards the pointer swap and the reference-count increment. (libstdc++ 12's
// std::atomic<std::shared_ptr> unlocks its internal spin lock with relaxed ordering on
// load, which ThreadSanitizer rightly reports as a race; this has none.)
template <typename T>
class SnapshotCell {
 public:
  using Snapshot = std::shared_ptr<const T>;

  explicit SnapshotCell(Snapshot initial = nullptr) : value_(std::move(initial)) {}
  SnapshotCell(const SnapshotCell&) = delete;
  SnapshotCell& operator=(const SnapshotCell&) = delete;

  Snapshot load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void store(Snapshot next) {
    // The previous value is released outside the lock: its destructor may be long.
    {
      std::lock_guard lock(mutex_);
      value_.swap(next);
    }
  }

 private:
  mutable std::mutex mutex_;
  Snapshot value_;
};

}  // namespace quintrel
