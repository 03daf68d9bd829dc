#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "imagefeatures/Convolution1DKernel.h"
#include "imagefeatures/ConvolutionSeriesKernel.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// A separable Gaussian blur between plain 2D textures of equal size and format. Up to radius
// 15 it is one fused pass (along x into a ring of rows, then along y, band by band), the same
// values as its two halves without a full-size texture written and read between them; a wider
// blur runs its horizontal pass into a working texture, then its vertical pass.
class GaussianKernel {
 public:
  GaussianKernel(Device& device, float sigma, Logging& logging);
  void encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination);

  Device& device;
  float sigma;
  Convolution1DKernel convolutionX;
  Convolution1DKernel convolutionY;
  // The fused pass; empty above radius 15.
  std::optional<ConvolutionSeriesKernel> fusedPass;
  // Made on first use by a wider blur, and again whenever the source size or format changes.
  std::unique_ptr<Texture> workingTexture;

 private:
  GaussianKernel(Device& device, float sigma, const std::vector<float>& taps);
};

}  // namespace quintrel
