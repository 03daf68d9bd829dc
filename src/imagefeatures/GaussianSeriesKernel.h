#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/ConvolutionSeriesKernel.h"
#include "imagefeatures/IntegralSize.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// The blur series of one octave: level s is level s − 1 blurred by ρ_s = √(σ_s² − σ_{s−1}²),
// each step one fused pass (along x, then y, band by band) that also writes the difference
// w_{s−1} = v_s − v_{s−1}. `sigmas` are given in samples of the octave.
//
// Only the levels read later are kept: the Gaussian stack holds levels 0 … count − 2 in their
// own slices; level count − 1, needed only for the last two differences, takes slice 0 (free
// once w_0 is written) when there are at least three steps; the top level is seen only
// through its difference. That is two full-size slices fewer than a stack of every level, and
// no working texture.
class GaussianSeriesKernel {
 public:
  GaussianSeriesKernel(Device& device, const std::vector<float>& sigmas, IntegralSize textureSize, int arrayLength,
                       Logging& logging);
  void encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& differenceTextures) const;

  // Slices of the Gaussian stack for a series of `steps` blur steps.
  static int stackLength(int steps);
  // The slice holding a level, −1 for the top level, which is not kept.
  static int sliceOfLevel(int level, int steps);

  Device& device;
  int count;  // blur steps
  std::vector<ConvolutionSeriesKernel> steps;
};

}  // namespace quintrel
