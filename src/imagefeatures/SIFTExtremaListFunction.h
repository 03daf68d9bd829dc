#pragma once

#include <cstdint>
#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/SIFTRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// Lists the strict 3 × 3 × 3 extrema of a difference stack, reserving list entries through
// the counter in `indexBuffer`.
class SIFTExtremaListFunction {
 public:
  explicit SIFTExtremaListFunction(Device& device);
  void encode(CommandBuffer& commandBuffer, Texture& differenceTextures, Buffer<SIFTExtremaResult>& output);

  std::unique_ptr<ComputePipelineState> computePipelineState;
  Buffer<std::int32_t> indexBuffer;
};

}  // namespace quintrel
