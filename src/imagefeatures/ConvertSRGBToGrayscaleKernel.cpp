/*
 * Records one compute pass that reads an 8-bit BGRA texture and writes one 32-bit float per pixel
 * into a texture of the same size. Formats and sizes are checked before an encoder is opened, so a
 * refused call leaves the command buffer as it was.
 */
#include "imagefeatures/ConvertSRGBToGrayscaleKernel.h"

#include "base/Precondition.h"

namespace quintrel {

ConvertSRGBToGrayscaleKernel::ConvertSRGBToGrayscaleKernel(Device& device)
    : computePipelineState(device.makeComputePipelineState("convertSRGBToGrayscale")) {}

void ConvertSRGBToGrayscaleKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const {
  QUINTREL_PRECONDITION(source.pixelFormat() == PixelFormat::bgra8Unorm, "grey conversion input must be 8-bit BGRA");
  QUINTREL_PRECONDITION(destination.pixelFormat() == PixelFormat::r32Float, "grey conversion output must be 32-bit float");
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height(),
                        "grey conversion input and output sizes differ");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  // The output is bound at index 0 and the input at 1, the order the other kernels here use too.
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
