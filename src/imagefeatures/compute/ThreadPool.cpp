#include "imagefeatures/compute/ThreadPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "base/CoreCount.h"

namespace quintrel {

namespace {
thread_local bool insideParallelFor = false;

// How long a worker that has finished its chunks watches for the next parallelFor before it
// sleeps. A kernel's passes follow one another within microseconds, and a sleeping worker took
// about 26 us to wake, about 2 ms a screen over its 76 passes.
constexpr auto kSpinTime = std::chrono::microseconds(50);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}
}  // namespace

ThreadPool::ThreadPool(unsigned threadCount) {
  if (threadCount == 0) threadCount = usableCoreCount();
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

void ThreadPool::runChunks(Job& job) {
  const bool wasInside = insideParallelFor;
  insideParallelFor = true;
  for (;;) {
    const std::size_t begin = job.next.fetch_add(job.chunk, std::memory_order_relaxed);
    if (begin >= job.count) break;
    const std::size_t end = std::min(job.count, begin + job.chunk);
    (*job.body)(begin, end);
    if (job.done.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin) == job.count) {
      std::lock_guard lock(mutex_);
      finished_.notify_all();
    }
  }
  insideParallelFor = wasInside;
}

void ThreadPool::spinForNextJob(std::size_t seenGeneration) const {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (generation_.load(std::memory_order_relaxed) != seenGeneration) return;
      relax();
    }
    if (std::chrono::steady_clock::now() >= until) return;
  }
}

void ThreadPool::workerLoop() {
  std::size_t seenGeneration = 0;
  for (;;) {
    std::shared_ptr<Job> job;
    spinForNextJob(seenGeneration);
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_.load(std::memory_order_relaxed) != seenGeneration; });
      if (stopping_) return;
      seenGeneration = generation_.load(std::memory_order_relaxed);
      job = job_;
    }
    if (job) runChunks(*job);
  }
}

void ThreadPool::parallelFor(std::size_t count, const Body& body, std::size_t minimumChunk) {
  if (count == 0) return;
  if (workers_.empty() || insideParallelFor || count <= minimumChunk) {
    body(0, count);
    return;
  }
  std::lock_guard call(callMutex_);
  auto job = std::make_shared<Job>();
  job->body = &body;
  job->count = count;
  // Many chunks per thread even out items of unequal cost (descriptors of large keypoints,
  // busy rows) and a thread that the machine slows down: the last chunk, which one thread may
  // finish alone, is then a small part of the work.
  job->chunk = std::max<std::size_t>(std::max<std::size_t>(1, minimumChunk), count / (threadCount() * 16));
  {
    std::lock_guard lock(mutex_);
    job_ = job;
    ++generation_;
  }
  wake_.notify_all();
  runChunks(*job);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return job->done.load(std::memory_order_acquire) == count; });
  job_.reset();
}

}  // namespace quintrel
