#include "imagefeatures/SIFTDescriptor.h"

#include "base/Precondition.h"

namespace quintrel {

SIFTDescriptor::SIFTDescriptor(SIFTKeypoint keypoint, float theta, IntVector features)
    : keypoint(keypoint), theta(theta), features(std::move(features)) {
  QUINTREL_PRECONDITION(this->features.count() == kFeatureCount, "a descriptor has 128 features");
  rawFeatures.components.resize(kFeatureCount);
  for (int i = 0; i < kFeatureCount; ++i) rawFeatures[i] = static_cast<float>(this->features[i]) / 255.0f;
  indexKey.components.reserve(kCellIndexOrder.size());
  indexValue.components.reserve(kFeatureCount);
  for (const int cell : kCellIndexOrder) {
    float sum = 0;
    for (int bin = 0; bin < kBinsPerCell; ++bin) {
      const float value = rawFeatures[cell * kBinsPerCell + bin];
      sum += value;
      indexValue.components.push_back(value);
    }
    indexKey.components.push_back(sum / kBinsPerCell);
  }
}

}  // namespace quintrel
