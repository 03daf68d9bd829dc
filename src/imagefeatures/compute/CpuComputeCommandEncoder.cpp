/*
 * Gathers a pipeline and its bindings, then turns each dispatch into a closure handed to the
 * recording callback. Nothing is computed here; the kernel runs when the closure is called.
 * Objects are cast to their CPU types on binding, so one from another device is rejected before
 * any dispatch.
 */
#include "imagefeatures/compute/CpuComputeCommandEncoder.h"

#include "base/Precondition.h"
#include "imagefeatures/compute/CpuDeviceBuffer.h"

namespace quintrel {

namespace {
std::size_t bindingIndex(int index) {
  QUINTREL_PRECONDITION(index >= 0 && index < ComputeCommandEncoder::kMaximumBindings, "binding index out of range");
  return static_cast<std::size_t>(index);
}
}  // namespace

void CpuComputeCommandEncoder::setComputePipelineState(const ComputePipelineState& pipeline) {
  QUINTREL_PRECONDITION(!ended_, "encoder already ended");
  pipeline_ = dynamic_cast<const CpuComputePipelineState*>(&pipeline);
  QUINTREL_PRECONDITION(pipeline_ != nullptr, "pipeline made by another device");
}

void CpuComputeCommandEncoder::setTexture(Texture* texture, int index) {
  auto* cpuTexture = dynamic_cast<CpuTexture*>(texture);
  // A null texture is accepted and clears the slot; only a failed cast of a real texture is an
  // error.
  QUINTREL_PRECONDITION(texture == nullptr || cpuTexture != nullptr, "texture made by another device");
  arguments_.textures[bindingIndex(index)] = cpuTexture;
}

void CpuComputeCommandEncoder::setBuffer(DeviceBuffer* buffer, std::size_t offset, int index) {
  const std::size_t i = bindingIndex(index);
  if (buffer == nullptr) {
    arguments_.buffers[i] = nullptr;
    arguments_.bufferLengths[i] = 0;
    return;
  }
  auto* cpuBuffer = dynamic_cast<CpuDeviceBuffer*>(buffer);
  QUINTREL_PRECONDITION(cpuBuffer != nullptr, "buffer made by another device");
  // An offset equal to the length is allowed and binds zero remaining bytes. For 100 bytes at
  // offset 40, the kernel is given a length of 60.
  QUINTREL_PRECONDITION(offset <= buffer->length(), "buffer offset beyond its length");
  arguments_.buffers[i] = static_cast<std::byte*>(cpuBuffer->contents()) + offset;
  arguments_.bufferLengths[i] = buffer->length() - offset;
}

void CpuComputeCommandEncoder::dispatchThreads(Size3 threadsPerGrid, Size3 threadsPerThreadgroup) {
  QUINTREL_PRECONDITION(!ended_, "encoder already ended");
  QUINTREL_PRECONDITION(pipeline_ != nullptr, "dispatch without a pipeline");
  // Each dispatch takes its own copy of the bindings, so rebinding a slot later does not alter
  // recorded passes. The bound memory itself is not copied and must remain valid until the pass
  // runs.
  CpuKernelArguments arguments = arguments_;
  arguments.threadsPerGrid = threadsPerGrid;
  arguments.threadsPerThreadgroup = threadsPerThreadgroup;
  arguments.pool = &pool_;
  const CpuKernelFunction function = pipeline_->function();
  record_([function, arguments] {
    // An empty grid, such as one for a list with no entries, is still recorded but skips the
    // kernel.
    if (arguments.threadsPerGrid.width * arguments.threadsPerGrid.height * arguments.threadsPerGrid.depth == 0) return;
    function(arguments);
  });
}

}  // namespace quintrel
