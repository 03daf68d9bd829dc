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
  // With `difference` (vertical passes only), the pass also writes the difference of its
  // output slice s and slice s − 1 of the destination into slice s − 1 of `difference`,
  // while the output rows are still in cache: the difference-of-Gaussian stack costs no
  // pass of its own.
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination, Texture* difference = nullptr) const;

  const ConvolutionSeriesParameters& parameters() const;

  ConvolutionAxis axis;
  std::unique_ptr<ComputePipelineState> computePipelineState;
  std::unique_ptr<DeviceBuffer> parametersBuffer;  // a ConvolutionSeriesParameters, 140 bytes
};

}  // namespace quintrel
