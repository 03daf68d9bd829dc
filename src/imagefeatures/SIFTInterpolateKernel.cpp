#include "imagefeatures/SIFTInterpolateKernel.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTInterpolateKernel::SIFTInterpolateKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftInterpolate")) {}

void SIFTInterpolateKernel::encode(CommandBuffer& commandBuffer, Texture& differenceTextures, Buffer<SIFTInterpolateInputKeypoint>& input,
                            Buffer<SIFTInterpolateOutputKeypoint>& output, Buffer<SIFTInterpolateParameters>& parameters) const {
  QUINTREL_PRECONDITION(input.count == output.count, "input and output lists must have equal counts");
  QUINTREL_PRECONDITION(input.count <= input.capacity && output.count <= output.capacity, "list longer than its buffer");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&differenceTextures, 0);
  encoder->setBuffer(output.data.get(), 0, 0);
  encoder->setBuffer(input.data.get(), 0, 1);
  encoder->setBuffer(parameters.data.get(), 0, 2);
  encoder->dispatchThreads({input.count, 1, 1}, {computePipelineState->maxTotalThreadsPerThreadgroup(), 1, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
