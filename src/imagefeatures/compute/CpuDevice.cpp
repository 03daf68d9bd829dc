/*
 * Creates the CPU versions of textures, buffers, queues and pipelines behind the Device interface.
 * Queues made here borrow the device's thread pool and pass it on to their command buffers, while
 * pipelines are built from a function pointer found in the shared kernel library.
 */
#include "imagefeatures/compute/CpuDevice.h"

#include <cstdio>

#include "base/Precondition.h"
#include "imagefeatures/compute/CpuCommandBuffer.h"
#include "imagefeatures/compute/CpuComputePipelineState.h"
#include "imagefeatures/compute/CpuDeviceBuffer.h"
#include "imagefeatures/compute/CpuTexture.h"

namespace quintrel {

namespace {
class CpuCommandQueue : public CommandQueue {
 public:
  explicit CpuCommandQueue(ThreadPool& pool) : pool_(pool) {}
  std::unique_ptr<CommandBuffer> makeCommandBuffer() override { return std::make_unique<CpuCommandBuffer>(pool_); }

 private:
  // Belongs to the CpuDevice that made the queue, so the queue must not be used after that device
  // is gone.
  ThreadPool& pool_;
};
}  // namespace

CpuDevice::CpuDevice(std::shared_ptr<const CpuKernelLibrary> library, unsigned threadCount)
    : library_(std::move(library)), pool_(threadCount) {
  // Tests the member because the parameter has already been moved from and is null by now.
  QUINTREL_PRECONDITION(library_ != nullptr, "a device needs a kernel library");
}

std::string CpuDevice::name() const { return "CPU (" + std::to_string(pool_.threadCount()) + " threads)"; }

std::unique_ptr<Texture> CpuDevice::makeTexture(const TextureDescriptor& descriptor) {
  return std::make_unique<CpuTexture>(descriptor);
}

std::unique_ptr<DeviceBuffer> CpuDevice::makeBuffer(std::size_t length) {
  return std::make_unique<CpuDeviceBuffer>(length);
}

std::unique_ptr<CommandQueue> CpuDevice::makeCommandQueue() { return std::make_unique<CpuCommandQueue>(pool_); }

std::unique_ptr<ComputePipelineState> CpuDevice::makeComputePipelineState(const std::string& functionName) {
  const CpuKernelFunction function = library_->find(functionName);
  // The precondition message below is fixed text, so the name that failed is printed first.
  if (function == nullptr) std::fprintf(stderr, "Kernel library has no function \"%s\"\n", functionName.c_str());
  QUINTREL_PRECONDITION(function != nullptr, "kernel function missing from the library");
  return std::make_unique<CpuComputePipelineState>(functionName, function);
}

}  // namespace quintrel
