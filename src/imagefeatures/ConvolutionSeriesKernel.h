#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/ConvolutionAxis.h"
#include "imagefeatures/ScaleSpaceRecords.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// One blur step between given slices of array textures: "convolutionSeriesX",
// "convolutionSeriesY", or both halves fused into one pass, "convolutionSeriesXY". At most 32
// taps (radius 15).
class ConvolutionSeriesKernel {
 public:
  // outputSlice −1 (fused passes with a difference only): the blurred slice is not kept.
  ConvolutionSeriesKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis, int inputSlice,
                          int outputSlice, int differenceSlice = -1);
  // With `difference`, the pass also writes a difference slice while the output rows are
  // still in cache, so the difference-of-Gaussian stack costs no pass of its own: a vertical
  // pass writes its output minus the destination's slice below it, a fused pass its output
  // minus its input. A fused pass may read and write slices of one and the same texture.
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination, Texture* difference = nullptr) const;

  const ConvolutionSeriesParameters& parameters() const;

  ConvolutionAxis axis;
  std::unique_ptr<ComputePipelineState> computePipelineState;
  std::unique_ptr<DeviceBuffer> parametersBuffer;  // a ConvolutionSeriesParameters
};

}  // namespace quintrel
