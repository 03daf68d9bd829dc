/*
 * Keeps the pipeline, the bindings and an end flag between calls, and holds the callback that
 * takes finished passes. A pass is itself a function that can be stored and run later.
 */
#pragma once

#include <functional>

#include "imagefeatures/compute/ComputeCommandEncoder.h"
#include "imagefeatures/compute/CpuComputePipelineState.h"
#include "imagefeatures/compute/CpuKernelArguments.h"

namespace quintrel {

// Captures each dispatch with its bindings as one recorded pass of the command buffer.
class CpuComputeCommandEncoder : public ComputeCommandEncoder {
 public:
  using Record = std::function<void(std::function<void()>)>;
  CpuComputeCommandEncoder(ThreadPool& pool, Record record) : pool_(pool), record_(std::move(record)) {}

  void setComputePipelineState(const ComputePipelineState& pipeline) override;
  void setTexture(Texture* texture, int index) override;
  void setBuffer(DeviceBuffer* buffer, std::size_t offset, int index) override;
  void dispatchThreads(Size3 threadsPerGrid, Size3 threadsPerThreadgroup) override;
  void endEncoding() override { ended_ = true; }

 private:
  // Borrowed by reference, so the pool has to outlive the encoder.
  ThreadPool& pool_;
  Record record_;
  // Not owned. Null until setComputePipelineState() has been called.
  const CpuComputePipelineState* pipeline_ = nullptr;
  CpuKernelArguments arguments_;
  bool ended_ = false;
};

}  // namespace quintrel
