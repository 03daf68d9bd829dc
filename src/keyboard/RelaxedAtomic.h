#pragma once

#include <atomic>

namespace quintrel {

// A word shared between the main, tap and touch threads without locks. Each read sees the old
// or the new value; nothing orders one field against another, and nothing relies on it.
template <typename T>
class RelaxedAtomic {
 public:
  static_assert(std::atomic<T>::is_always_lock_free, "shared key state must be lock-free");

  constexpr RelaxedAtomic(T value = T{}) noexcept : value_(value) {}
  RelaxedAtomic(const RelaxedAtomic&) = delete;
  RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

  T load() const noexcept { return value_.load(std::memory_order_relaxed); }
  void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
  operator T() const noexcept { return load(); }
  RelaxedAtomic& operator=(T value) noexcept {
    store(value);
    return *this;
  }

 private:
  std::atomic<T> value_;
};

}  // namespace quintrel
