/*
 * Encodes a gradient pass over a consecutive run of slices. The constructor fills a table of slice
 * numbers once; encode then selects the run by binding that table at an offset and dispatching
 * sliceCount layers, so no per-pass parameter has to be written.
 */
#include "imagefeatures/SIFTGradientKernel.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTGradientKernel::SIFTGradientKernel(Device& device)
    : computePipelineState(device.makeComputePipelineState("siftGradient")),
      sliceIndexBuffer(device, kMaximumSlices, "siftGradientSliceIndexBuffer") {
  for (int i = 0; i < kMaximumSlices; ++i) sliceIndexBuffer[static_cast<std::size_t>(i)] = i;
  sliceIndexBuffer.setCount(kMaximumSlices);
}

void SIFTGradientKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& gradientTextures,
                                int firstSlice, int sliceCount) const {
  // Both stacks are addressed with the same coordinates and slice numbers, so their sizes must
  // agree.
  QUINTREL_PRECONDITION(gaussianTextures.width() == gradientTextures.width() &&
                            gaussianTextures.height() == gradientTextures.height() &&
                            gaussianTextures.arrayLength() == gradientTextures.arrayLength(),
                        "gradient stack must match the Gaussian stack");
  QUINTREL_PRECONDITION(gradientTextures.pixelFormat() == PixelFormat::rg32Float, "the gradient stack has two float channels");
  // The run must lie inside the stack, and firstSlice must also be a valid index into the table
  // bound below.
  QUINTREL_PRECONDITION(firstSlice >= 0 && sliceCount >= 1 && firstSlice + sliceCount <= gaussianTextures.arrayLength() &&
                            firstSlice < kMaximumSlices,
                        "gradient slices outside the stack");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&gradientTextures, 0);
  encoder->setTexture(&gaussianTextures, 1);
  // The offset is in bytes: firstSlice 3 binds at byte 12, where the entry holds 3. Rewriting one
  // shared value instead would disturb passes already encoded but not yet run.
  encoder->setBuffer(sliceIndexBuffer.data.get(), static_cast<std::size_t>(firstSlice) * sizeof(std::int32_t), 0);
  encoder->dispatchThreads({static_cast<std::size_t>(gaussianTextures.width()), static_cast<std::size_t>(gaussianTextures.height()),
                            static_cast<std::size_t>(sliceCount)},
                           {8, 8, 8});
  encoder->endEncoding();
}

}  // namespace quintrel
