#pragma once

#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/SIFTRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// The dominant gradient orientations around each listed keypoint. One thread per list entry.
class SIFTOrientationKernel {
 public:
  explicit SIFTOrientationKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Buffer<SIFTOrientationKeypoint>& input, Buffer<SIFTOrientationResult>& output,
              Buffer<SIFTOrientationParameters>& parameters) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
