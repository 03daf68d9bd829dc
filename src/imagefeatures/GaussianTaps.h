#pragma once

#include <vector>

namespace quintrel {

class Logging;

// The sampled, normalised Gaussian used by every blur: radius ⌈4σ⌉, 2r + 1 taps.
class GaussianTaps {
 public:
  // σ in samples of the texture being blurred; must be positive.
  static std::vector<float> make(float sigma, Logging& logging);
  static int radius(float sigma);
};

}  // namespace quintrel
