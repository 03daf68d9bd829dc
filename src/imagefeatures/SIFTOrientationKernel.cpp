/*
 * Builds the siftOrientation pipeline once, then forwards each encode call to the shared list-pass
 * helper with the Gaussian stack, the keypoint list, the result list and the parameters.
 */
#include "imagefeatures/SIFTOrientationKernel.h"

#include "imagefeatures/ListPassEncoding.h"

namespace quintrel {

SIFTOrientationKernel::SIFTOrientationKernel(Device& device) : computePipelineState(device.makeComputePipelineState("siftOrientation")) {}

void SIFTOrientationKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Buffer<SIFTOrientationKeypoint>& input,
                            Buffer<SIFTOrientationResult>& output, Buffer<SIFTOrientationParameters>& parameters) const {
  encodeListPass(commandBuffer, *computePipelineState, gaussianTextures, input, output, parameters);
}

}  // namespace quintrel
