#pragma once

#include <cstdint>

namespace quintrel {

// Parameter records of the scale-space kernels, laid out exactly as the kernels read them.

struct ConvolutionSeriesParameters {
  static constexpr int kMaximumTaps = 32;
  std::int32_t inputSlice = 0;
  std::int32_t outputSlice = 0;
  std::int32_t tapCount = 0;
  float taps[kMaximumTaps] = {};
};
static_assert(sizeof(ConvolutionSeriesParameters) == 140);

struct DownScaleParameters {
  std::int32_t inputSlice = 0;
  std::int32_t outputSlice = 0;
};
static_assert(sizeof(DownScaleParameters) == 8);

}  // namespace quintrel
