#pragma once

#include <cstdint>

namespace quintrel {

// Records exchanged with the keypoint and descriptor kernels: plain 32-bit fields in the
// order the kernels read and write them.

struct SIFTExtremaResult {
  std::int32_t x;
  std::int32_t y;
  std::int32_t scale;
};

struct SIFTInterpolateInputKeypoint {
  std::int32_t x;
  std::int32_t y;
  std::int32_t scale;
};

struct SIFTInterpolateOutputKeypoint {
  std::int32_t converged;  // non-zero: keep
  std::int32_t scale;
  float subScale;
  std::int32_t relativeX;
  std::int32_t relativeY;
  float absoluteX;
  float absoluteY;
  float value;
  float alphaX;
  float alphaY;
  float alphaZ;
};

struct SIFTInterpolateParameters {
  float dogThreshold;
  std::int32_t maxIterations;
  float maxOffset;
  std::int32_t width;
  std::int32_t height;
  float octaveDelta;
  float edgeThreshold;
  std::int32_t numberOfScales;
};

struct SIFTOrientationKeypoint {
  std::int32_t index;
  std::int32_t absoluteX;
  std::int32_t absoluteY;
  std::int32_t scale;
  float sigma;
};

struct SIFTOrientationResult {
  static constexpr int kMaximumOrientations = 36;
  std::int32_t keypoint;
  std::int32_t count;
  float orientations[kMaximumOrientations];
};

struct SIFTOrientationParameters {
  float delta;
  float lambda;
  float orientationThreshold;
};

struct SIFTDescriptorInput {
  std::int32_t keypoint;
  std::int32_t absoluteX;
  std::int32_t absoluteY;
  std::int32_t scale;
  float subScale;
  float theta;
};

struct SIFTDescriptorResult {
  static constexpr int kFeatureCount = 128;
  std::int32_t valid;
  std::int32_t keypoint;
  float theta;
  std::int32_t features[kFeatureCount];
};

struct SIFTDescriptorParameters {
  float delta;
  std::int32_t scalesPerOctave;
  std::int32_t width;
  std::int32_t height;
};

// Constants of the kernels themselves (the host does not send them).
struct SIFTKernelConstants {
  static constexpr float sigmaMinimum = 0.8f;
  static constexpr float deltaMinimum = 0.5f;
  static constexpr float differenceOfGaussiansThreshold = 0.0133f;
  // Candidates below this fraction of the DoG threshold cannot survive interpolation; the
  // published method drops them before refinement.
  static constexpr float extremumPrefilterFraction = 0.8f;
  static constexpr int orientationBins = 36;
  static constexpr int orientationSmoothingIterations = 6;
  static constexpr int descriptorHistogramsPerAxis = 4;
  static constexpr int descriptorOrientationBins = 8;
  static constexpr float lambdaDescriptor = 6.0f;
};

}  // namespace quintrel
