#pragma once

#include <optional>
#include <vector>

#include "imagefeatures/SIFTCorrespondence.h"
#include "imagefeatures/SIFTDescriptor.h"
#include "imagefeatures/Trie.h"

namespace quintrel {

class Logging;

// Correspondences between the descriptors of a source and a target image, and a score for
// how well they agree geometrically. Thresholds have no defaults: every call supplies them.
class SIFTMatcher {
 public:
  static constexpr int kTrieBins = 8;
  static constexpr int kNeighbourLeaves = 10;
  static constexpr int kMinimumGeometrySample = 7;
  static constexpr std::size_t kGeometryCap = 80;

  explicit SIFTMatcher(Logging& logging) : logging_(logging) {}

  // Nearest neighbour through the trie (its own leaf and 10 leaves on each side).
  std::optional<SIFTCorrespondence> match(const SIFTDescriptor& descriptor, Trie& root, float absoluteThreshold,
                                          float relativeThreshold) const;
  // Nearest neighbour over every target, on the indexValue vectors.
  std::optional<SIFTCorrespondence> match(const SIFTDescriptor& descriptor, const std::vector<SIFTDescriptor>& target,
                                          float absoluteThreshold, float relativeThreshold) const;

  std::vector<SIFTCorrespondence> correspondences(const std::vector<SIFTDescriptor>& source,
                                                  const std::vector<SIFTDescriptor>& target, float absoluteThreshold,
                                                  float relativeThreshold) const;
  std::vector<SIFTCorrespondence> indexedCorrespondences(const std::vector<SIFTDescriptor>& source,
                                                         const std::vector<SIFTDescriptor>& target,
                                                         float absoluteThreshold, float relativeThreshold) const;

  // 0 unless more than 6 exhaustive correspondences exist; otherwise the geometric agreement
  // of the first 80 of them.
  float matchGeometry(const std::vector<SIFTDescriptor>& source, const std::vector<SIFTDescriptor>& target,
                      float absoluteThreshold, float relativeThreshold) const;
  // Mean agreement of angle and length ratios over consecutive correspondences, outliers
  // (|z| > 2) left out.
  float compareGeometry(const std::vector<SIFTCorrespondence>& matches, int minimumSampleSize) const;

 private:
  Logging& logging_;
};

}  // namespace quintrel
