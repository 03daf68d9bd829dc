#include "imagefeatures/SIFTDescriptorKernel.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTDescriptorKernel::SIFTDescriptorKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftDescriptors")) {}

void SIFTDescriptorKernel::encode(CommandBuffer& commandBuffer, Texture& gradientTextures, Buffer<SIFTDescriptorInput>& input,
                            Buffer<SIFTDescriptorResult>& output, Buffer<SIFTDescriptorParameters>& parameters) const {
  QUINTREL_PRECONDITION(input.count == output.count, "input and output lists must have equal counts");
  QUINTREL_PRECONDITION(input.count <= input.capacity && output.count <= output.capacity, "list longer than its buffer");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&gradientTextures, 0);
  encoder->setBuffer(output.data.get(), 0, 0);
  encoder->setBuffer(input.data.get(), 0, 1);
  encoder->setBuffer(parameters.data.get(), 0, 2);
  encoder->dispatchThreads({input.count, 1, 1}, {computePipelineState->maxTotalThreadsPerThreadgroup(), 1, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
