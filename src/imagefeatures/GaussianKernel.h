#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/Convolution1DKernel.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// A separable Gaussian blur between plain 2D textures of equal size and format: a horizontal
// pass into a working texture, then a vertical pass into the destination.
class GaussianKernel {
 public:
  GaussianKernel(Device& device, float sigma, Logging& logging);
  // `scratch`, when given, must have the source's size and format and stands in for the
  // working texture, so a caller with an idle texture of that size saves allocating one.
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination, Texture* scratch = nullptr);

  Device& device;
  float sigma;
  Convolution1DKernel convolutionX;
  Convolution1DKernel convolutionY;
  // Made on first use and again whenever the source size or format changes.
  std::unique_ptr<Texture> workingTexture;

 private:
  GaussianKernel(Device& device, float sigma, const std::vector<float>& taps);
};

}  // namespace quintrel
