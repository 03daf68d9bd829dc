/*
 * Holds the binding state from which dispatches are built: the current pipeline and one slot per
 * texture and buffer index. The setters fill the slots, and a dispatch reads them and records a
 * pass in the command buffer.
 */
#pragma once

#include <array>
#include <memory>

#include "imagefeatures/compute/ComputeCommandEncoder.h"
#include "imagefeatures/compute/OpenCLMemory.h"

namespace quintrel {

class OpenCLCommandBuffer;
class OpenCLComputePipelineState;
class OpenCLTexture;
class OpenCLDeviceBuffer;

// Turns each dispatch into one kernel enqueue with the arguments of ImageFeatureKernels.cl's
// convention, taken when the dispatch is encoded.
class OpenCLComputeCommandEncoder : public ComputeCommandEncoder {
 public:
  OpenCLComputeCommandEncoder(OpenCLCommandBuffer& commandBuffer, std::shared_ptr<OpenCLContext> context,
                              std::shared_ptr<OpenCLMemory> unbound);

  void setComputePipelineState(const ComputePipelineState& pipeline) override;
  void setTexture(Texture* texture, int index) override;
  void setBuffer(DeviceBuffer* buffer, std::size_t offset, int index) override;
  void dispatchThreads(Size3 threadsPerGrid, Size3 threadsPerThreadgroup) override;
  // Only sets the flag; dispatches were handed to the command buffer as they were encoded, so
  // nothing is left to submit.
  void endEncoding() override { ended_ = true; }

 private:
  // The command buffer must outlive the encoder, which records into it.
  OpenCLCommandBuffer& commandBuffer_;
  std::shared_ptr<OpenCLContext> context_;
  std::shared_ptr<OpenCLMemory> unbound_;
  const OpenCLComputePipelineState* pipeline_ = nullptr;
  // Not owned. Textures and buffers must live until the dispatch, which takes shared ownership of
  // their memory.
  std::array<OpenCLTexture*, kMaximumBindings> textures_{};
  std::array<OpenCLDeviceBuffer*, kMaximumBindings> buffers_{};
  bool ended_ = false;
};

}  // namespace quintrel
