#pragma once

#include <cstddef>

#include "imagefeatures/compute/ComputePipelineState.h"
#include "imagefeatures/compute/DeviceBuffer.h"
#include "imagefeatures/compute/PixelFormat.h"
#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// Records compute passes into its command buffer: bind a pipeline, its textures and buffers
// by index, then dispatch a grid of threads. Bindings carry over to the next dispatch.
class ComputeCommandEncoder {
 public:
  static constexpr int kMaximumBindings = 8;

  virtual ~ComputeCommandEncoder() = default;

  virtual void setComputePipelineState(const ComputePipelineState& pipeline) = 0;
  virtual void setTexture(Texture* texture, int index) = 0;
  virtual void setBuffer(DeviceBuffer* buffer, std::size_t offset, int index) = 0;
  virtual void dispatchThreads(Size3 threadsPerGrid, Size3 threadsPerThreadgroup) = 0;
  virtual void endEncoding() = 0;
};

}  // namespace quintrel
