/*
 * Encodes a compute pass that fills one slice of a half-size texture from one slice of a larger
 * one, with one thread per destination sample. The slice pair reaches the pipeline through a small
 * parameter buffer that the kernel owns and each encode call overwrites.
 */
#include "imagefeatures/NearestNeighborDownScaleKernel.h"

#include "base/Precondition.h"

namespace quintrel {

NearestNeighborDownScaleKernel::NearestNeighborDownScaleKernel(Device& device)
    : computePipelineState(device.makeComputePipelineState("nearestNeighborDownScale")),
      parametersBuffer(device.makeBuffer(sizeof(DownScaleParameters))) {}

void NearestNeighborDownScaleKernel::encode(CommandBuffer& commandBuffer, Texture& source, int inputSlice,
                                            Texture& destination, int outputSlice) const {
  // Integer division rounds odd sizes down, so a 101 × 75 input needs a 50 × 37 output.
  QUINTREL_PRECONDITION(destination.width() == source.width() / 2 && destination.height() == source.height() / 2,
                        "a decimation output must be exactly half its input");
  // Checked before the indices are written to the parameter buffer, as the textures are bound
  // whole and the slices are chosen by those indices.
  QUINTREL_PRECONDITION(inputSlice >= 0 && inputSlice < source.arrayLength() && outputSlice >= 0 &&
                            outputSlice < destination.arrayLength(),
                        "decimation slice out of range");
  *static_cast<DownScaleParameters*>(parametersBuffer->contents()) = {inputSlice, outputSlice};
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  encoder->setBuffer(parametersBuffer.get(), 0, 0);
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
