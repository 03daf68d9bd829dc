#include "imagefeatures/GaussianSeriesKernel.h"

#include <cmath>

#include "base/Precondition.h"
#include "imagefeatures/GaussianTaps.h"

namespace quintrel {

GaussianSeriesKernel::GaussianSeriesKernel(Device& device, const std::vector<float>& sigmas, IntegralSize textureSize,
                                           int arrayLength, Logging& logging)
    : device(device), count(static_cast<int>(sigmas.size()) - 1) {
  QUINTREL_PRECONDITION(count >= 1, "a blur series needs at least two blur levels");
  QUINTREL_PRECONDITION(arrayLength == count + 1, "the Gaussian stack needs one slice per blur level");
  convolutionX.reserve(static_cast<std::size_t>(count));
  convolutionY.reserve(static_cast<std::size_t>(count));
  for (int s = 1; s <= count; ++s) {
    const float previous = sigmas[static_cast<std::size_t>(s - 1)];
    const float current = sigmas[static_cast<std::size_t>(s)];
    QUINTREL_PRECONDITION(current > previous, "blur levels must increase");
    const float rho = std::sqrt(current * current - previous * previous);
    const auto taps = GaussianTaps::make(rho, logging);
    QUINTREL_PRECONDITION(taps.size() <= static_cast<std::size_t>(ConvolutionSeriesParameters::kMaximumTaps),
                          "a blur step may have a radius of at most 15 samples");
    convolutionX.emplace_back(device, taps, ConvolutionAxis::x, s - 1, 0);
    convolutionY.emplace_back(device, taps, ConvolutionAxis::y, 0, s);
  }
  TextureDescriptor descriptor;
  descriptor.type = TextureType::type2DArray;
  descriptor.pixelFormat = PixelFormat::r32Float;
  descriptor.width = textureSize.width;
  descriptor.height = textureSize.height;
  descriptor.arrayLength = 1;
  descriptor.storageMode = StorageMode::privateStorage;
  workingTexture = device.makeTexture(descriptor);
  workingTexture->setLabel("gaussianSeriesWorkingTexture");
}

void GaussianSeriesKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture* differenceTextures) const {
  QUINTREL_PRECONDITION(gaussianTextures.arrayLength() == count + 1, "the Gaussian stack needs one slice per blur level");
  for (std::size_t step = 0; step < static_cast<std::size_t>(count); ++step) {
    convolutionX[step].encode(commandBuffer, gaussianTextures, *workingTexture);
    convolutionY[step].encode(commandBuffer, *workingTexture, gaussianTextures, differenceTextures);
  }
}

}  // namespace quintrel
