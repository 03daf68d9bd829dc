#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/ConvolutionAxis.h"
#include "imagefeatures/ScaleSpaceRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// One separable half of one blur step between given slices of array textures:
// "convolutionSeriesX" or "convolutionSeriesY". At most 32 taps (radius 15).
class ConvolutionSeriesKernel {
 public:
  ConvolutionSeriesKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis, int inputSlice,
                          int outputSlice);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const;

  const ConvolutionSeriesParameters& parameters() const;

  ConvolutionAxis axis;
  std::unique_ptr<ComputePipelineState> computePipelineState;
  std::unique_ptr<DeviceBuffer> parametersBuffer;  // a ConvolutionSeriesParameters, 140 bytes
};

}  // namespace quintrel
