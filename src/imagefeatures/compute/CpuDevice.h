#pragma once

#include <memory>

#include "imagefeatures/compute/CpuKernelLibrary.h"
#include "imagefeatures/compute/Device.h"
#include "imagefeatures/compute/ThreadPool.h"

namespace quintrel {

// The compute device on the host's cores. Owns the worker pool that every pass runs on.
class CpuDevice : public Device {
 public:
  // threadCount 0: one worker per hardware thread.
  explicit CpuDevice(std::shared_ptr<const CpuKernelLibrary> library, unsigned threadCount = 0);

  std::string name() const override;
  std::unique_ptr<Texture> makeTexture(const TextureDescriptor& descriptor) override;
  std::unique_ptr<DeviceBuffer> makeBuffer(std::size_t length) override;
  std::unique_ptr<CommandQueue> makeCommandQueue() override;
  std::unique_ptr<ComputePipelineState> makeComputePipelineState(const std::string& functionName) override;

  ThreadPool& pool() { return pool_; }

 private:
  std::shared_ptr<const CpuKernelLibrary> library_;
  ThreadPool pool_;
};

}  // namespace quintrel
