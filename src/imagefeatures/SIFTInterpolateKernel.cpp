/*
 * Records the siftInterpolate pass. The constructor builds the pipeline once; encode forwards it
 * with the texture and lists to the shared list-pass encoder, and the caller must commit and wait
 * before reading output.
 */
#include "imagefeatures/SIFTInterpolateKernel.h"

#include "imagefeatures/ListPassEncoding.h"

namespace quintrel {

SIFTInterpolateKernel::SIFTInterpolateKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftInterpolate")) {}

void SIFTInterpolateKernel::encode(CommandBuffer& commandBuffer, Texture& differenceTextures, Buffer<SIFTInterpolateInputKeypoint>& input,
                            Buffer<SIFTInterpolateOutputKeypoint>& output, Buffer<SIFTInterpolateParameters>& parameters) const {
  encodeListPass(commandBuffer, *computePipelineState, differenceTextures, input, output, parameters);
}

}  // namespace quintrel
