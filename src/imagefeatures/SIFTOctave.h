#pragma once

#include <memory>

#include "imagefeatures/Buffer.h"
#include "imagefeatures/DifferenceOfGaussians.h"
#include "imagefeatures/SIFTDescriptorKernel.h"
#include "imagefeatures/SIFTExtremaListFunction.h"
#include "imagefeatures/SIFTInterpolateKernel.h"
#include "imagefeatures/SIFTOrientationKernel.h"
#include "imagefeatures/SIFTRecords.h"

namespace quintrel {

// The keypoint and descriptor state of one octave: the kernels and fixed-capacity lists
// reused for every image. Orientations and descriptors take their gradients straight from
// the octave's Gaussian levels, so no gradient stack is kept.
class SIFTOctave {
 public:
  static constexpr std::size_t kListCapacity = 50'000;

  SIFTOctave(Device& device, DifferenceOfGaussians::Octave& scale);

  DifferenceOfGaussians::Octave& scale;
  Device& device;

  SIFTExtremaListFunction extremaFunction;
  SIFTInterpolateKernel interpolateFunction;
  SIFTOrientationKernel orientationFunction;
  SIFTDescriptorKernel descriptorFunction;

  Buffer<SIFTExtremaResult> extremaOutputBuffer;
  Buffer<SIFTInterpolateInputKeypoint> interpolateInputBuffer;
  Buffer<SIFTInterpolateOutputKeypoint> interpolateOutputBuffer;
  Buffer<SIFTInterpolateParameters> interpolateParametersBuffer;
  Buffer<SIFTOrientationKeypoint> orientationInputBuffer;
  Buffer<SIFTOrientationResult> orientationOutputBuffer;
  Buffer<SIFTOrientationParameters> orientationParametersBuffer;
  Buffer<SIFTDescriptorInput> descriptorInputBuffer;
  Buffer<SIFTDescriptorResult> descriptorOutputBuffer;
  Buffer<SIFTDescriptorParameters> descriptorParametersBuffer;
};

}  // namespace quintrel
