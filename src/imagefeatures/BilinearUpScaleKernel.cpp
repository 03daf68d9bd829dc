/*
 * Records one compute pass that enlarges a single-channel float texture to the destination's size.
 * The pipeline is made once and reused by each encode, which only adds work to the caller's
 * command buffer.
 */
#include "imagefeatures/BilinearUpScaleKernel.h"

#include "base/Precondition.h"

namespace quintrel {

BilinearUpScaleKernel::BilinearUpScaleKernel(Device& device)
    : computePipelineState(device.makeComputePipelineState("bilinearUpScale")) {}

void BilinearUpScaleKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const {
  // Both sides must grow: 100 x 50 to 200 x 50 is refused.
  QUINTREL_PRECONDITION(destination.width() > source.width() && destination.height() > source.height(),
                        "an upscale needs a strictly larger output");
  QUINTREL_PRECONDITION(source.pixelFormat() == PixelFormat::r32Float && destination.pixelFormat() == PixelFormat::r32Float,
                        "an upscale works on 32-bit float textures");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  // The grid is the destination's size, one thread for each output pixel.
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
