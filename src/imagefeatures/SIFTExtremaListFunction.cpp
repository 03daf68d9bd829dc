/*
 * Encodes the extremum search over a difference stack. The kernel appends to output and counts
 * through indexBuffer, which starts at zero here but is not reset by encode; the caller must read
 * and clear it after each completed pass.
 */
#include "imagefeatures/SIFTExtremaListFunction.h"

#include <algorithm>
#include <cmath>

namespace quintrel {

SIFTExtremaListFunction::SIFTExtremaListFunction(Device& device)
    : computePipelineState(device.makeComputePipelineState("siftExtremaList")),
      indexBuffer(device, 1, "siftExtremaListIndex") {
  indexBuffer[0] = 0;
  indexBuffer.setCount(1);
}

void SIFTExtremaListFunction::encode(CommandBuffer& commandBuffer, Texture& differenceTextures,
                                     Buffer<SIFTExtremaResult>& output) {
  QUINTREL_PRECONDITION(differenceTextures.pixelFormat() == PixelFormat::r32Float, "the difference stack must be 32-bit float");
  // Border samples lack a full neighbourhood: an extent of 10 gives 8 positions. The floor of 1
  // keeps the dispatch from being empty.
  const auto interior = [](int extent) { return static_cast<std::size_t>(std::max(1, extent - 2)); };
  // Cubic groups whose side is the cube root of the group limit.
  const auto side = static_cast<std::size_t>(std::cbrt(static_cast<double>(computePipelineState->maxTotalThreadsPerThreadgroup())));
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&differenceTextures, 0);
  encoder->setBuffer(output.data.get(), 0, 0);
  encoder->setBuffer(indexBuffer.data.get(), 0, 1);
  encoder->dispatchThreads({interior(differenceTextures.width()), interior(differenceTextures.height()),
                            interior(differenceTextures.arrayLength())},
                           {side, side, side});
  encoder->endEncoding();
}

}  // namespace quintrel
