#include "imagefeatures/ConvolutionSeriesKernel.h"

#include <algorithm>

#include "base/Precondition.h"

namespace quintrel {

ConvolutionSeriesKernel::ConvolutionSeriesKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis,
                                                 int inputSlice, int outputSlice)
    : axis(axis),
      computePipelineState(
          device.makeComputePipelineState(axis == ConvolutionAxis::x ? "convolutionSeriesX" : "convolutionSeriesY")),
      parametersBuffer(device.makeBuffer(sizeof(ConvolutionSeriesParameters))) {
  QUINTREL_PRECONDITION(taps.size() <= static_cast<std::size_t>(ConvolutionSeriesParameters::kMaximumTaps),
                        "a blur step may have at most 32 taps (radius 15 samples)");
  QUINTREL_PRECONDITION(!taps.empty() && taps.size() % 2 == 1, "a convolution needs an odd number of taps");
  auto* parameters = new (parametersBuffer->contents()) ConvolutionSeriesParameters{};
  parameters->inputSlice = inputSlice;
  parameters->outputSlice = outputSlice;
  parameters->tapCount = static_cast<std::int32_t>(taps.size());
  std::copy(taps.begin(), taps.end(), parameters->taps);
}

const ConvolutionSeriesParameters& ConvolutionSeriesKernel::parameters() const {
  return *static_cast<const ConvolutionSeriesParameters*>(parametersBuffer->contents());
}

void ConvolutionSeriesKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination, Texture* difference) const {
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height() &&
                            source.pixelFormat() == destination.pixelFormat(),
                        "a convolution needs equal source and destination sizes and formats");
  QUINTREL_PRECONDITION(parameters().inputSlice < source.arrayLength() && parameters().outputSlice < destination.arrayLength(),
                        "blur step slice beyond its texture");
  if (difference != nullptr) {
    QUINTREL_PRECONDITION(axis == ConvolutionAxis::y, "only a vertical pass writes differences");
    QUINTREL_PRECONDITION(difference->width() == destination.width() && difference->height() == destination.height() &&
                              difference->pixelFormat() == destination.pixelFormat(),
                          "the difference stack must match the Gaussian stack");
    QUINTREL_PRECONDITION(parameters().outputSlice >= 1 && parameters().outputSlice - 1 < difference->arrayLength(),
                          "difference slice beyond its texture");
  }
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  encoder->setTexture(difference, 2);
  encoder->setBuffer(parametersBuffer.get(), 0, 0);
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
