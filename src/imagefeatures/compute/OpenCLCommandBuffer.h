#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/OpenCLMemory.h"

namespace quintrel {

// Passes recorded as enqueue steps for the device's in-order queue. Commit lends every memory
// the passes use to the device and enqueues them; waiting finishes the queue and maps the
// memory back for the host.
class OpenCLCommandBuffer : public CommandBuffer {
 public:
  OpenCLCommandBuffer(std::shared_ptr<OpenCLContext> context, std::shared_ptr<OpenCLMemory> unbound);

  std::unique_ptr<ComputeCommandEncoder> makeComputeCommandEncoder() override;
  void copyTexture(Texture& source, int sourceSlice, Texture& destination, int destinationSlice) override;
  void commit() override;
  void waitUntilCompleted() override;
  Status status() const override { return status_; }

  void record(std::function<void()> pass, const std::vector<std::shared_ptr<OpenCLMemory>>& uses);

 private:
  std::shared_ptr<OpenCLContext> context_;
  std::shared_ptr<OpenCLMemory> unbound_;
  std::vector<std::function<void()>> passes_;
  std::vector<std::shared_ptr<OpenCLMemory>> uses_;
  Status status_ = Status::notEnqueued;
};

}  // namespace quintrel
