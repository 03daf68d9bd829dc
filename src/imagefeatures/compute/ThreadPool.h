#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quintrel {

// The CPU device's workers: parallelFor splits [0, count) into chunks that the calling thread
// and the workers take in turn, and returns when all are done. A parallelFor issued from inside
// a body runs serially, so kernels may call helpers that parallelise without deadlocking.
class ThreadPool {
 public:
  // threadCount counts the calling thread; 0 means one per core the process may run on.
  explicit ThreadPool(unsigned threadCount = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  unsigned threadCount() const { return static_cast<unsigned>(workers_.size()) + 1; }

  using Body = std::function<void(std::size_t begin, std::size_t end)>;
  // minimumChunk keeps tiny items from being scattered one by one.
  void parallelFor(std::size_t count, const Body& body, std::size_t minimumChunk = 1);

 private:
  // One parallelFor. The caller waits for its items, not for its workers: a worker that wakes
  // late finds every chunk taken and never touches the body.
  struct Job {
    const Body* body = nullptr;
    std::size_t count = 0;
    std::size_t chunk = 1;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
  };

  void workerLoop();
  void runChunks(Job& job);
  // Spins a short while for a parallelFor after seenGeneration, before the worker sleeps.
  void spinForNextJob(std::size_t seenGeneration) const;

  std::vector<std::thread> workers_;
  std::mutex callMutex_;  // one parallelFor at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::shared_ptr<Job> job_;
  std::atomic<std::size_t> generation_{0};
  bool stopping_ = false;
};

}  // namespace quintrel
