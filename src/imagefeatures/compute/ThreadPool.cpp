#include "imagefeatures/compute/ThreadPool.h"

#include <algorithm>

namespace quintrel {

namespace {
thread_local bool insideParallelFor = false;
}

ThreadPool::ThreadPool(unsigned threadCount) {
  if (threadCount == 0) threadCount = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 1; i < threadCount; ++i) workers_.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::runChunks() {
  const bool wasInside = insideParallelFor;
  insideParallelFor = true;
  for (;;) {
    const std::size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
    if (begin >= count_) break;
    (*body_)(begin, std::min(count_, begin + chunk_));
  }
  insideParallelFor = wasInside;
}

void ThreadPool::workerLoop() {
  std::size_t seenGeneration = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seenGeneration; });
      if (stopping_) return;
      seenGeneration = generation_;
      ++busyWorkers_;
    }
    runChunks();
    {
      std::lock_guard lock(mutex_);
      --busyWorkers_;
    }
    finished_.notify_all();
  }
}

void ThreadPool::parallelFor(std::size_t count, const Body& body, std::size_t minimumChunk) {
  if (count == 0) return;
  if (workers_.empty() || insideParallelFor || count <= minimumChunk) {
    body(0, count);
    return;
  }
  std::lock_guard call(callMutex_);
  {
    std::lock_guard lock(mutex_);
    body_ = &body;
    count_ = count;
    // Several chunks per thread even out rows of unequal cost.
    chunk_ = std::max<std::size_t>(std::max<std::size_t>(1, minimumChunk), count / (threadCount() * 4));
    next_.store(0, std::memory_order_relaxed);
    ++generation_;
  }
  wake_.notify_all();
  runChunks();
  std::unique_lock lock(mutex_);
  // Workers that woke late find no chunk left and leave at once; wait for those still busy.
  finished_.wait(lock, [&] { return busyWorkers_ == 0 && next_.load(std::memory_order_relaxed) >= count_; });
  body_ = nullptr;
}

}  // namespace quintrel
