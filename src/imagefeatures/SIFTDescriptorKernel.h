#pragma once

#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/SIFTRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// The 128 quantised features of each listed keypoint and orientation. One thread per list entry.
class SIFTDescriptorKernel {
 public:
  explicit SIFTDescriptorKernel(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Buffer<SIFTDescriptorInput>& input, Buffer<SIFTDescriptorResult>& output,
              Buffer<SIFTDescriptorParameters>& parameters) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
};

}  // namespace quintrel
