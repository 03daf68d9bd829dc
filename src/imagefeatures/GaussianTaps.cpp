/*
 * Samples a Gaussian at the whole offsets from −r to r, scales the weights to a sum of 1 and logs
 * the resulting size.
 */
#include "imagefeatures/GaussianTaps.h"

#include <cmath>
#include <sstream>

#include "base/Precondition.h"
#include "logging/Logging.h"

namespace quintrel {

// Rounding up keeps at least four sigmas on each side: 0.8 gives ⌈3.2⌉ = 4, hence 9 taps.
int GaussianTaps::radius(float sigma) { return static_cast<int>(std::ceil(4.0f * sigma)); }

std::vector<float> GaussianTaps::make(float sigma, Logging& logging) {
  QUINTREL_PRECONDITION(sigma > 0 && std::isfinite(sigma), "a Gaussian needs a positive finite sigma");
  const int r = radius(sigma);
  std::vector<float> taps(static_cast<std::size_t>(2 * r + 1));
  double sum = 0;
  for (int k = -r; k <= r; ++k) {
    const float w = std::exp(-static_cast<float>(k * k) / (2 * sigma * sigma));
    taps[static_cast<std::size_t>(k + r)] = w;
    sum += w;
  }
  // The exponent at the centre is zero, so the weight is exactly 1 unless sigma is so small that
  // its square underflows and the division yields NaN.
  QUINTREL_PRECONDITION(taps[static_cast<std::size_t>(r)] == 1.0f, "the centre tap of a Gaussian must be 1 before normalisation");
  // Adds up the weights after rounding to float, so the check covers the values actually returned.
  float normalisedSum = 0;
  for (float& w : taps) {
    w = static_cast<float>(w / sum);
    normalisedSum += w;
  }
  QUINTREL_PRECONDITION(std::fabs(1.0f - normalisedSum) < 0.001f, "Gaussian taps must sum to 1");
  std::ostringstream line;
  line << "GaussianKernel sigma=" << sigma << " radius=" << r << " size=" << 2 * r + 1;
  logging.debug(line.str());
  return taps;
}

}  // namespace quintrel
