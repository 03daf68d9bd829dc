#pragma once

#include <memory>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// BGRA colour to one grey value per pixel.
class ConvertSRGBToGrayscaleKernel {
 public:
  explicit ConvertSRGBToGrayscaleKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
