#pragma once

#include <utility>
#include <vector>

namespace quintrel {

// One refined extremum of the difference-of-Gaussian stack.
struct SIFTKeypoint {
  int octave = 0;
  int scale = 0;          // difference slice of the extremum, 1 … n_spo
  float subScale = 0;     // scale offset found by interpolation
  std::pair<int, int> scaledCoordinate;             // sample in the octave grid
  std::pair<float, float> absoluteCoordinate;       // input-image pixels
  std::pair<float, float> normalizedCoordinate;     // scaledCoordinate / octave size
  float sigma = 0;        // σ_{o,s}·2^(subScale/n_spo), input-image pixels
  float value = 0;        // interpolated DoG value

  friend bool operator==(const SIFTKeypoint&, const SIFTKeypoint&) = default;
};

struct SIFTKeypointOrientations {
  SIFTKeypoint keypoint;
  std::vector<float> orientations;
};

}  // namespace quintrel
