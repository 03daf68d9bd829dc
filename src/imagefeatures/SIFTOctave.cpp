/*
 * Sets up one octave's working state once: the four kernels, the record lists that pass between
 * them, and a single-record parameter buffer each for interpolation, orientation and description.
 * Extrema detection gets an output list only.
 */
#include "imagefeatures/SIFTOctave.h"

namespace quintrel {

// The octave and the device are held by reference, so both must outlive this object. Each list has
// room for 50,000 records.
SIFTOctave::SIFTOctave(Device& device, DifferenceOfGaussians::Octave& scale)
    : scale(scale),
      device(device),
      extremaFunction(device),
      interpolateFunction(device),
      orientationFunction(device),
      descriptorFunction(device),
      extremaOutputBuffer(device, kListCapacity, "siftExtremaOutputBuffer"),
      interpolateInputBuffer(device, kListCapacity, "siftInterpiolationInputBuffer"),
      interpolateOutputBuffer(device, kListCapacity, "siftInterpolationOutputBuffer"),
      interpolateParametersBuffer(device, 1, "siftInterpolationParametersBuffer"),
      orientationInputBuffer(device, kListCapacity, "siftOrientationInputBuffer"),
      orientationOutputBuffer(device, kListCapacity, "siftOrientationOutputBuffer"),
      orientationParametersBuffer(device, 1, "siftOrientationParametersBuffer"),
      descriptorInputBuffer(device, kListCapacity, "siftDescriptorsInputBuffer"),
      descriptorOutputBuffer(device, kListCapacity, "siftDescriptorsOutputBuffer"),
      descriptorParametersBuffer(device, 1, "siftDescriptorsParametersBuffer") {}

}  // namespace quintrel
