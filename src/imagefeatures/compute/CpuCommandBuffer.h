#pragma once

#include <functional>
#include <vector>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/ThreadPool.h"

namespace quintrel {

// Runs its recorded passes in order on commit, each spread over the pool; by the time
// commit() returns the work is complete, so waitUntilCompleted() only checks the order of calls.
class CpuCommandBuffer : public CommandBuffer {
 public:
  explicit CpuCommandBuffer(ThreadPool& pool) : pool_(pool) {}

  std::unique_ptr<ComputeCommandEncoder> makeComputeCommandEncoder() override;
  void copyTexture(Texture& source, int sourceSlice, Texture& destination, int destinationSlice) override;
  void commit() override;
  void waitUntilCompleted() override;
  Status status() const override { return status_; }

 private:
  ThreadPool& pool_;
  std::vector<std::function<void()>> passes_;
  Status status_ = Status::notEnqueued;
};

}  // namespace quintrel
