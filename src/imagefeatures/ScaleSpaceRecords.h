#pragma once

#include <cstdint>

namespace quintrel {

// Parameter records of the scale-space kernels, laid out exactly as the kernels read them.

// outputSlice −1: the blurred slice is not kept (only its difference is). differenceSlice −1:
// no difference is written; otherwise that slice of the difference stack receives the output
// minus the input slice (the fused pass) or minus the output stack's slice below (the vertical
// pass).
struct ConvolutionSeriesParameters {
  static constexpr int kMaximumTaps = 32;
  std::int32_t inputSlice = 0;
  std::int32_t outputSlice = 0;
  std::int32_t tapCount = 0;
  float taps[kMaximumTaps] = {};
  std::int32_t differenceSlice = -1;
};
static_assert(sizeof(ConvolutionSeriesParameters) == 144);

struct DownScaleParameters {
  std::int32_t inputSlice = 0;
  std::int32_t outputSlice = 0;
};
static_assert(sizeof(DownScaleParameters) == 8);

}  // namespace quintrel
