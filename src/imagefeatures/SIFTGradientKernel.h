#pragma once

#include <cstdint>
#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// The gradient (∂x, ∂y) of every sample of a run of slices of a Gaussian stack. Only the
// slices keypoints can sit on are ever read, so only those are worth computing.
class SIFTGradientKernel {
 public:
  static constexpr int kMaximumSlices = 64;

  explicit SIFTGradientKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& gradientTextures, int firstSlice,
              int sliceCount) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
  // Entry i holds i; the pass binds it at an offset so the kernel reads its first slice.
  Buffer<std::int32_t> sliceIndexBuffer;
};

}  // namespace quintrel
