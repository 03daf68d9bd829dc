#pragma once

#include <memory>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// Bilinear interpolation onto a strictly larger grid.
class BilinearUpScaleKernel {
 public:
  explicit BilinearUpScaleKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
