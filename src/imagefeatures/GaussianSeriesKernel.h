#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/ConvolutionSeriesKernel.h"
#include "imagefeatures/IntegralSize.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// The blur series of one octave: slice s of the Gaussian stack is slice s − 1 blurred by
// ρ_s = √(σ_s² − σ_{s−1}²), each step a horizontal pass into a one-slice working texture and
// a vertical pass back. `sigmas` are given in samples of the octave.
class GaussianSeriesKernel {
 public:
  GaussianSeriesKernel(Device& device, const std::vector<float>& sigmas, IntegralSize textureSize, int arrayLength,
                       Logging& logging);
  // With `differenceTextures`, each vertical pass also writes its difference slice.
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture* differenceTextures = nullptr) const;

  Device& device;
  int count;  // blur steps
  std::vector<ConvolutionSeriesKernel> convolutionX;
  std::vector<ConvolutionSeriesKernel> convolutionY;
  std::unique_ptr<Texture> workingTexture;
};

}  // namespace quintrel
