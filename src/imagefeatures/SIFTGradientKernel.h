#pragma once

#include <memory>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// The gradient (∂x, ∂y) of every sample of every slice of a Gaussian stack.
class SIFTGradientKernel {
 public:
  explicit SIFTGradientKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& gradientTextures) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
