#pragma once

#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/SIFTRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// Sub-sample refinement and filtering of the listed extrema against the difference stack. One thread per list entry.
class SIFTInterpolateKernel {
 public:
  explicit SIFTInterpolateKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& differenceTextures, Buffer<SIFTInterpolateInputKeypoint>& input, Buffer<SIFTInterpolateOutputKeypoint>& output,
              Buffer<SIFTInterpolateParameters>& parameters) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
