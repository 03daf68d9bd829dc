/*
 * Blurs one slice of an array texture into another, and can write a difference slice in the same
 * pass. Slices, taps and tap count are fixed at construction in one parameter record, which
 * encode() reads back to check the textures it is given. The constructor settles which slice
 * combinations make sense on their own, and encode() those that depend on the textures.
 */
#include "imagefeatures/ConvolutionSeriesKernel.h"

#include <algorithm>

#include "base/Precondition.h"

namespace quintrel {

namespace {
const char* functionName(ConvolutionAxis axis) {
  switch (axis) {
    case ConvolutionAxis::x: return "convolutionSeriesX";
    case ConvolutionAxis::y: return "convolutionSeriesY";
    case ConvolutionAxis::both: return "convolutionSeriesXY";
  }
  // Reached only by a value outside the enumeration; the switch covers all three axes.
  return "";
}
}  // namespace

ConvolutionSeriesKernel::ConvolutionSeriesKernel(Device& device, const std::vector<float>& taps, ConvolutionAxis axis,
                                                 int inputSlice, int outputSlice, int differenceSlice)
    : axis(axis),
      computePipelineState(device.makeComputePipelineState(functionName(axis))),
      parametersBuffer(device.makeBuffer(sizeof(ConvolutionSeriesParameters))) {
  // Also keeps the copy below within the record's fixed array. As the count must be odd too, 31
  // taps is the longest list accepted.
  QUINTREL_PRECONDITION(taps.size() <= static_cast<std::size_t>(ConvolutionSeriesParameters::kMaximumTaps),
                        "a blur step may have at most 32 taps (radius 15 samples)");
  QUINTREL_PRECONDITION(!taps.empty() && taps.size() % 2 == 1, "a convolution needs an odd number of taps");
  QUINTREL_PRECONDITION(inputSlice >= 0 && outputSlice >= -1 && differenceSlice >= -1, "blur step slices out of range");
  // A pass has to leave some result: −1 for the output is accepted only when both axes are fused
  // and a difference slice is named.
  QUINTREL_PRECONDITION(outputSlice >= 0 || (axis == ConvolutionAxis::both && differenceSlice >= 0),
                        "only a fused pass that writes a difference may drop its output");
  // Constructs the record inside the buffer's own memory, so fields and taps not set below have
  // their initial values. The buffer owns that memory, so nothing is deleted.
  auto* parameters = new (parametersBuffer->contents()) ConvolutionSeriesParameters{};
  parameters->inputSlice = inputSlice;
  parameters->outputSlice = outputSlice;
  parameters->tapCount = static_cast<std::int32_t>(taps.size());
  std::copy(taps.begin(), taps.end(), parameters->taps);
  parameters->differenceSlice = differenceSlice;
}

const ConvolutionSeriesParameters& ConvolutionSeriesKernel::parameters() const {
  return *static_cast<const ConvolutionSeriesParameters*>(parametersBuffer->contents());
}

void ConvolutionSeriesKernel::encode(CommandBuffer& commandBuffer, Texture& source, Texture& destination, Texture* difference) const {
  const ConvolutionSeriesParameters& p = parameters();
  QUINTREL_PRECONDITION(source.width() == destination.width() && source.height() == destination.height() &&
                            source.pixelFormat() == destination.pixelFormat(),
                        "a convolution needs equal source and destination sizes and formats");
  // An outputSlice of −1 passes here, since it names no slice.
  QUINTREL_PRECONDITION(p.inputSlice < source.arrayLength() && p.outputSlice < destination.arrayLength(),
                        "blur step slice beyond its texture");
  // One texture may serve as both source and destination as long as the slices differ, as when
  // slice 2 is blurred into slice 3.
  QUINTREL_PRECONDITION(&source != &destination || p.inputSlice != p.outputSlice, "a convolution cannot run in place");
  if (difference != nullptr) {
    QUINTREL_PRECONDITION(axis != ConvolutionAxis::x, "a horizontal pass writes no differences");
    QUINTREL_PRECONDITION(difference->width() == destination.width() && difference->height() == destination.height() &&
                              difference->pixelFormat() == destination.pixelFormat(),
                          "the difference stack must match the Gaussian stack");
    QUINTREL_PRECONDITION(p.differenceSlice >= 0 && p.differenceSlice < difference->arrayLength(),
                          "difference slice beyond its texture");
    // The slice subtracted is outputSlice − 1, so output slice 3 is differenced with slice 2, and
    // slice 0 has nothing below it.
    QUINTREL_PRECONDITION(axis == ConvolutionAxis::both || p.outputSlice >= 1, "a vertical pass differences with the slice below");
  } else {
    // The constructor allowed a dropped output on the promise of a difference, so leaving out the
    // texture here would make the pass write nothing.
    QUINTREL_PRECONDITION(p.outputSlice >= 0, "a blur step that keeps no output must write a difference");
  }
  auto encoder = commandBuffer.makeComputeCommandEncoder();
  encoder->setComputePipelineState(*computePipelineState);
  encoder->setTexture(&destination, 0);
  encoder->setTexture(&source, 1);
  // Set even when null, so the slot states plainly that there is no difference to write.
  encoder->setTexture(difference, 2);
  encoder->setBuffer(parametersBuffer.get(), 0, 0);
  encoder->dispatchThreads({static_cast<std::size_t>(destination.width()), static_cast<std::size_t>(destination.height()), 1}, {16, 16, 1});
  encoder->endEncoding();
}

}  // namespace quintrel
