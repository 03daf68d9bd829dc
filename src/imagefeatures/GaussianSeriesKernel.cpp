/*
 * Builds one convolution step for each pair of neighbouring blur levels and later encodes them in
 * level order, each step reading the slice that holds the previous level. Slice numbers are fixed
 * at construction, so both the constructor and encode check the stack length against stackLength.
 */
#include "imagefeatures/GaussianSeriesKernel.h"

#include <cmath>

#include "base/Precondition.h"
#include "imagefeatures/GaussianTaps.h"

namespace quintrel {

// For 5 steps the stack has 4 slices: levels 0 to 3 use their own, level 4 reuses slice 0 and
// level 5 is not stored.
int GaussianSeriesKernel::stackLength(int steps) { return steps >= 3 ? steps - 1 : steps; }

int GaussianSeriesKernel::sliceOfLevel(int level, int steps) {
  QUINTREL_PRECONDITION(level >= 0 && level <= steps, "blur level out of range");
  if (level == steps) return -1;
  // With two steps, level 1 is blurred directly from level 0, so slice 0 is still being read and
  // cannot be reused. From three steps on, the source is a different slice.
  if (steps >= 3 && level == steps - 1) return 0;
  return level;
}

GaussianSeriesKernel::GaussianSeriesKernel(Device& device, const std::vector<float>& sigmas, IntegralSize textureSize,
                                           int arrayLength, Logging& logging)
    : device(device), count(static_cast<int>(sigmas.size()) - 1) {
  QUINTREL_PRECONDITION(count >= 1, "a blur series needs at least two blur levels");
  QUINTREL_PRECONDITION(arrayLength == stackLength(count), "the Gaussian stack must have the series' slice count");
  QUINTREL_PRECONDITION(textureSize.width > 0 && textureSize.height > 0, "a blur series needs a positive size");
  steps.reserve(static_cast<std::size_t>(count));
  for (int s = 1; s <= count; ++s) {
    const float previous = sigmas[static_cast<std::size_t>(s - 1)];
    const float current = sigmas[static_cast<std::size_t>(s)];
    // Strict growth keeps rho above zero, which GaussianTaps::make requires.
    QUINTREL_PRECONDITION(current > previous, "blur levels must increase");
    // Variances of successive Gaussian blurs add, so going from 1.5 to 2.5 takes √(6.25 − 2.25) =
    // 2, which gives a radius of 8 and 17 taps.
    const float rho = std::sqrt(current * current - previous * previous);
    const auto taps = GaussianTaps::make(rho, logging);
    QUINTREL_PRECONDITION(taps.size() <= static_cast<std::size_t>(ConvolutionSeriesParameters::kMaximumTaps),
                          "a blur step may have a radius of at most 15 samples");
    steps.emplace_back(device, taps, ConvolutionAxis::both, sliceOfLevel(s - 1, count), sliceOfLevel(s, count), s - 1);
  }
}

void GaussianSeriesKernel::encode(CommandBuffer& commandBuffer, Texture& gaussianTextures, Texture& differenceTextures) const {
  QUINTREL_PRECONDITION(gaussianTextures.arrayLength() == stackLength(count), "the Gaussian stack must have the series' slice count");
  QUINTREL_PRECONDITION(differenceTextures.arrayLength() == count, "the difference stack needs one slice per blur step");
  // The same stack is both input and output, so the order matters: slice 0 may be overwritten only
  // after the first step has read level 0 from it.
  for (const ConvolutionSeriesKernel& step : steps) step.encode(commandBuffer, gaussianTextures, gaussianTextures, &differenceTextures);
}

}  // namespace quintrel
