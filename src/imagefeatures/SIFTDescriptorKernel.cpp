/*
 * Records the siftDescriptors pass. The pipeline is built once in the constructor; encode hands it
 * to the shared list-pass encoder, and output holds results only after the caller commits and
 * waits.
 */
#include "imagefeatures/SIFTDescriptorKernel.h"

#include "imagefeatures/ListPassEncoding.h"

namespace quintrel {

SIFTDescriptorKernel::SIFTDescriptorKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftDescriptors")) {}

void SIFTDescriptorKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Buffer<SIFTDescriptorInput>& input,
                            Buffer<SIFTDescriptorResult>& output, Buffer<SIFTDescriptorParameters>& parameters) const {
  encodeListPass(commandBuffer, *computePipelineState, gaussianTextures, input, output, parameters);
}

}  // namespace quintrel
