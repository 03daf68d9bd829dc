#pragma once

#include <memory>

#include "imagefeatures/ScaleSpaceRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// Decimation by two: output(x, y) = input(2x, 2y) between the given slices.
class NearestNeighborDownScaleKernel {
 public:
  explicit NearestNeighborDownScaleKernel(Device& device);
  // Writes the slices into the parameter buffer, then encodes the pass. Every octave asks for
  // the same slices, so sharing one buffer across passes of one command buffer is safe.
  void encode(CommandBuffer& commandBuffer, Texture& source, int inputSlice, Texture& destination, int outputSlice) const;

  std::unique_ptr<ComputePipelineState> computePipelineState;
  std::unique_ptr<DeviceBuffer> parametersBuffer;  // a DownScaleParameters, 8 bytes
};

}  // namespace quintrel
