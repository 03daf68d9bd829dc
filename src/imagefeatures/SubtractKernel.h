#pragma once

#include <memory>

#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// Differences of neighbouring slices: output slice s = input slice s + 1 − input slice s.
class SubtractKernel {
 public:
  explicit SubtractKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
