#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/ConvolutionAxis.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// One separable half of a blur on plain 2D textures: "convolutionX" or "convolutionY".
class Convolution1DKernel {
 public:
  Convolution1DKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const;

  ConvolutionAxis axis;
  std::unique_ptr<ComputePipelineState> computePipelineState;
  std::unique_ptr<DeviceBuffer> weightsBuffer;     // the taps, 32-bit floats
  std::unique_ptr<DeviceBuffer> parametersBuffer;  // the tap count, unsigned 32-bit
};

}  // namespace quintrel
