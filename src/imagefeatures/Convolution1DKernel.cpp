/*
 * Blurs a texture along one axis with a fixed list of weights. The constructor picks the pipeline
 * for the axis and copies the weights and their count into device buffers, so encode() only binds
 * them and can be repeated. A blur in both directions takes two of these kernels, one for each
 * axis.
 */
#include "imagefeatures/Convolution1DKernel.h"

#include <cstdint>
#include <cstring>

#include "base/Precondition.h"

namespace quintrel {

Convolution1DKernel::Convolution1DKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis)
    : axis(axis),
      computePipelineState(device.makeComputePipelineState(axis == ConvolutionAxis::x ? "convolutionX" : "convolutionY")),
      weightsBuffer(device.makeBuffer(taps.size() * sizeof(float))),
      parametersBuffer(device.makeBuffer(sizeof(std::uint32_t))) {
  QUINTREL_PRECONDITION(axis != ConvolutionAxis::both, "a one-dimensional convolution runs along one axis");
  // An odd count gives a middle tap on the pixel itself: 5 taps reach 2 samples to each side.
  QUINTREL_PRECONDITION(!taps.empty() && taps.size() % 2 == 1, "a convolution needs an odd number of taps");
  std::memcpy(weightsBuffer->contents(), taps.data(), taps.size() * sizeof(float));
  // Narrowed to 32 bits first, because the parameter buffer has room for just four bytes and
  // size_t may be wider.
  const auto count = static_cast<std::uint32_t>(taps.size());
  std::memcpy(parametersBuffer->contents(), &count, sizeof count);
}

void Convolution1DKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination) const {
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height() &&
                            source.pixelFormat() == destination.pixelFormat(),
                        "a convolution needs equal source and destination sizes and formats");
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  encoder->setBuffer(weightsBuffer.get(), 0, 0);
  encoder->setBuffer(parametersBuffer.get(), 0, 1);
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
