#pragma once

#include <array>

#include "imagefeatures/FloatVector.h"
#include "imagefeatures/IntVector.h"
#include "imagefeatures/SIFTKeypoint.h"

namespace quintrel {

// A keypoint with one reference orientation and its 128 features: 4 × 4 spatial cells
// (k = 4·row + column) of 8 orientation bins, cell k at features 8k … 8k + 7.
struct SIFTDescriptor {
  // Cells in index order: the centre four, the corners, then the edges, so that the key's
  // leading components are the most stable ones.
  static constexpr std::array<int, 16> kCellIndexOrder = {5, 6, 9, 10, 0, 3, 12, 15, 1, 2, 4, 7, 8, 11, 13, 14};
  static constexpr int kFeatureCount = 128;
  static constexpr int kBinsPerCell = 8;

  SIFTDescriptor() = default;
  // Derives rawFeatures, indexKey and indexValue from the integer features.
  SIFTDescriptor(SIFTKeypoint keypoint, float theta, IntVector features);

  SIFTKeypoint keypoint;
  float theta = 0;
  IntVector features;        // 0 … 255
  FloatVector rawFeatures;   // features / 255
  FloatVector indexKey;      // mean of each cell's 8 raw features, cells in index order
  FloatVector indexValue;    // raw features regrouped cell by cell in index order
};

}  // namespace quintrel
