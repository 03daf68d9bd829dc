/*
 * Records one compute pass that turns a stack of Gaussian slices into a stack of differences,
 * after checking that the two stacks fit together.
 */
#include "imagefeatures/SubtractKernel.h"

#include "base/Precondition.h"

namespace quintrel {

SubtractKernel::SubtractKernel(Device& device) : computePipelineState(device.makeComputePipelineState("subtract")) {}

void SubtractKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const {
  // Output slice s reads input slices s and s + 1, so 6 Gaussian slices give 5 differences.
  QUINTREL_PRECONDITION(source.arrayLength() == destination.arrayLength() + 1,
                        "the Gaussian stack needs exactly one slice more than the difference stack");
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height(),
                        "Gaussian and difference stacks differ in size");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  // The grid follows the destination, giving one thread per output texel and slice.
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()),
                            static_cast<std::size_t>(destination.arrayLength())},
                           {8, 8, 8});
  encoder->endEncoding();
}

}  // namespace quintrel
