#include "imagefeatures/SIFTGradientKernel.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTGradientKernel::SIFTGradientKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftGradient")) {}

void SIFTGradientKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& gradientTextures) const {
  QUINTREL_PRECONDITION(gaussianTextures.width() == gradientTextures.width() &&
                            gaussianTextures.height() == gradientTextures.height() &&
                            gaussianTextures.arrayLength() == gradientTextures.arrayLength(),
                        "gradient stack must match the Gaussian stack");
  QUINTREL_PRECONDITION(gradientTextures.pixelFormat() == PixelFormat::rg32Float, "the gradient stack has two float channels");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&gradientTextures, 0);
  encoder->setTexture(&gaussianTextures, 1);
  encoder->dispatchThreads({static_cast<std::size_t>(gaussianTextures.width()), static_cast<std::size_t>(gaussianTextures.height()),
                            static_cast<std::size_t>(gaussianTextures.arrayLength())},
                           {8, 8, 8});
  encoder->endEncoding();
}

}  // namespace quintrel
