#include "imagefeatures/GaussianKernel.h"

#include "base/Precondition.h"
#include "imagefeatures/GaussianTaps.h"

namespace quintrel {

// Delegating to the private constructor lets both axes share one set of taps, computed and logged
// once.
GaussianKernel::GaussianKernel(Device& device, float sigma, Logging& logging)
    : GaussianKernel(device, sigma, GaussianTaps::make(sigma, logging)) {}

GaussianKernel::GaussianKernel(Device& device, float sigma, const std::vector<float>& taps)
    : device(device),
      sigma(sigma),
      convolutionX(device, taps, ConvolutionAxis::x),
      convolutionY(device, taps, ConvolutionAxis::y) {
  if (taps.size() <= static_cast<std::size_t>(ConvolutionSeriesParameters::kMaximumTaps)) {
    fusedPass.emplace(device, taps, ConvolutionAxis::both, 0, 0);
  }
}

void GaussianKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) {
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height() &&
                            source.pixelFormat() == destination.pixelFormat(),
                        "a blur needs equal source and destination sizes and formats");
  if (fusedPass) {
    fusedPass->encode(commandBuffer, source, destination);
    return;
  }
  if (!workingTexture || workingTexture->width() != source.width() || workingTexture->height() != source.height() ||
      workingTexture->pixelFormat() != source.pixelFormat()) {
    TextureDescriptor descriptor;
    descriptor.type = TextureType::type2D;
    descriptor.pixelFormat = source.pixelFormat();
    descriptor.width = source.width();
    descriptor.height = source.height();
    descriptor.storageMode = StorageMode::privateStorage;
    workingTexture = device.makeTexture(descriptor);
    workingTexture->setLabel("gaussianWorkingTexture");
  }
  convolutionX.encode(commandBuffer, source, *workingTexture);
  convolutionY.encode(commandBuffer, *workingTexture, destination);
}

}  // namespace quintrel
