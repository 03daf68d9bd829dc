#pragma once

#include "base/Precondition.h"
#include "imagefeatures/Buffer.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/ComputePipelineState.h"
#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// The pass shape the keypoint kernels share: one thread per list entry, reading a texture
// stack and the input list, writing one result per entry. Buffer slots: output 0, input 1,
// parameters 2; the texture in slot 0.
template <typename Input, typename Output, typename Parameters>
void encodeListPass(CommandBuffer& commandBuffer, ComputePipelineState& pipeline, Texture& textures,
                    Buffer<Input>& input, Buffer<Output>& output, Buffer<Parameters>& parameters) {
  QUINTREL_PRECONDITION(input.count == output.count, "input and output lists must have equal counts");
  QUINTREL_PRECONDITION(input.count <= input.capacity && output.count <= output.capacity, "list longer than its buffer");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(pipeline);
  encoder->setTexture(&textures, 0);
  encoder->setBuffer(output.data.get(), 0, 0);
  encoder->setBuffer(input.data.get(), 0, 1);
  encoder->setBuffer(parameters.data.get(), 0, 2);
  encoder->dispatchThreads({input.count, 1, 1}, {pipeline.maxTotalThreadsPerThreadgroup(), 1, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
