#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/DifferenceOfGaussians.h"
#include "imagefeatures/IntegralSize.h"
#include "imagefeatures/PerformanceIntervals.h"
#include "imagefeatures/SIFTDescriptor.h"
#include "imagefeatures/SIFTKeypoint.h"
#include "imagefeatures/SIFTOctave.h"
#include "imagefeatures/compute/CommandQueue.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// Scale-invariant keypoints and descriptors of images of one size (Lowe's SIFT in the
// parametrisation of Rey-Otero and Delbracio). Built once per input size and reused; calls
// must not overlap, since every phase reuses the same per-octave lists.
class SIFT {
 public:
  struct Configuration {
    explicit Configuration(IntegralSize inputSize) : inputSize(inputSize) {}

    IntegralSize inputSize;
    float differenceOfGaussiansThreshold = 0.0133f;  // C_DoG
    float edgeThreshold = 10.0f;                     // C_edge
    int maximumInterpolationIterations = 5;
    int imageBorder = 5;                             // recorded only
    float lambdaOrientation = 1.5f;                  // λ_ori
    // The bin counts, the smoothing passes and λ_descr are properties of the kernels; these
    // fields record them.
    int orientationBins = 36;
    float orientationThreshold = 0.8f;
    int orientationSmoothingIterations = 6;
    int descriptorHistogramsPerAxis = 4;
    int descriptorOrientationBins = 8;
    float lambdaDescriptor = 6.0f;
    int numberOfOctaves = 7;

    // The smallest width and height for which the last octave still has an interior sample
    // for the extremum search (3 × 3): 96 with 7 octaves.
    static int minimumInputSide(int numberOfOctaves);
  };

  using KeypointsPerOctave = std::vector<std::vector<SIFTKeypoint>>;
  using DescriptorsPerOctave = std::vector<std::vector<SIFTDescriptor>>;

  SIFT(Device& device, const Configuration& configuration, Logging& logging);

  // Keypoints of one 8-bit BGRA texture of exactly inputSize, one list per octave.
  KeypointsPerOctave findKeypoints(Texture& inputTexture);
  // One descriptor per keypoint and dominant orientation; keypoints whose orientation window
  // leaves their octave get none.
  DescriptorsPerOctave getDescriptors(const KeypointsPerOctave& keypoints);
  // The same with θ = 0 for every keypoint.
  DescriptorsPerOctave getDescriptorsNoOrientation(const KeypointsPerOctave& keypoints);

  // Whether the orientation window of a keypoint lies inside its octave, leaving one sample
  // at every edge.
  bool orientationWindowFits(const SIFTKeypoint& keypoint) const;

  Configuration configuration;
  DifferenceOfGaussians dog;
  std::vector<std::unique_ptr<SIFTOctave>> octaves;
  Device& device;
  std::unique_ptr<CommandQueue> commandQueue;
  PerformanceIntervals performanceIntervals;

 private:
  // Each phase encodes every octave's work into one command buffer and reads the results
  // back once it has run.
  void encodeInterpolation(std::size_t o, CommandBuffer& commandBuffer);
  std::vector<SIFTKeypoint> interpolatedKeypoints(std::size_t o) const;
  void encodeOrientations(std::size_t o, const std::vector<SIFTKeypoint>& keypoints, CommandBuffer& commandBuffer);
  std::vector<SIFTKeypointOrientations> orientedKeypoints(std::size_t o, const std::vector<SIFTKeypoint>& keypoints) const;
  DescriptorsPerOctave descriptors(const std::vector<std::vector<SIFTKeypointOrientations>>& keypoints);
  void logDescriptorCount(const DescriptorsPerOctave& descriptors);

  Logging& logging_;
};

}  // namespace quintrel
