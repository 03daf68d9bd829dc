/*
 * Builds the float forms of a descriptor from its integer features. Scaling to 0 … 1 comes first,
 * then one pass over the cells fills both the short index key and the regrouped values. Regrouping
 * only permutes features, so distances between indexValues equal those between rawFeatures.
 */
#include "imagefeatures/SIFTDescriptor.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTDescriptor::SIFTDescriptor(SIFTKeypoint keypoint, float theta, IntVector features)
    : keypoint(keypoint), theta(theta), features(std::move(features)) {
  // Needs this->, because the parameter of that name has been moved from.
  QUINTREL_PRECONDITION(this->features.count() == kFeatureCount, "a descriptor has 128 features");
  // Sized once and filled by index: a picture makes tens of thousands of these on one thread.
  std::vector<float>& raw = rawFeatures.components;
  raw.resize(kFeatureCount);
  const int* integers = this->features.components.data();
  for (int i = 0; i < kFeatureCount; ++i) raw[static_cast<std::size_t>(i)] = static_cast<float>(integers[i]) / 255.0f;
  std::vector<float>& key = indexKey.components;
  std::vector<float>& value = indexValue.components;
  key.resize(kCellIndexOrder.size());
  value.resize(kFeatureCount);
  for (std::size_t k = 0; k < kCellIndexOrder.size(); ++k) {
    // For k = 0 the cell is 5, so features 40 … 47 land in values 0 … 7.
    const float* cell = raw.data() + kCellIndexOrder[k] * kBinsPerCell;
    float* regrouped = value.data() + k * kBinsPerCell;
    float sum = 0;
    for (int bin = 0; bin < kBinsPerCell; ++bin) {
      regrouped[bin] = cell[bin];
      sum += cell[bin];
    }
    key[k] = sum / kBinsPerCell;
  }
}

}  // namespace quintrel
