/*
 * Matches descriptors between two images and scores how well the matches agree geometrically. A
 * source descriptor is compared with a target list, or looked up in a trie built from it, and is
 * kept if its nearest target passes an absolute and a ratio test. matchGeometry feeds the
 * exhaustive matches to compareGeometry, which reduces them to one score from 0 to 1.
 */
#include "imagefeatures/SIFTMatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/Precondition.h"
#include "imagefeatures/FloatVector.h"
#include "logging/Logging.h"

namespace quintrel {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

struct Point {
  float x, y;
};

Point position(const SIFTDescriptor& descriptor) {
  return {descriptor.keypoint.absoluteCoordinate.first, descriptor.keypoint.absoluteCoordinate.second};
}

Point difference(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
float length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

std::optional<SIFTCorrespondence> SIFTMatcher::match(const SIFTDescriptor& descriptor, Trie& root, float absoluteThreshold,
                                                     float relativeThreshold) const {
  // An index without descriptors has nothing to descend into.
  if (!root.hasNodes) return std::nullopt;
  // Asks for two neighbours because the ratio test needs a runner-up; with fewer there is no
  // match.
  const auto queue = root.search(descriptor.indexKey, descriptor, kNeighbourLeaves, 2);
  if (queue.size() != 2) return std::nullopt;
  const float best = queue[0].distance;
  // As in the exhaustive match, an exact duplicate is not a correspondence.
  if (!(0 < best && absoluteThreshold > best && best < relativeThreshold * queue[1].distance)) {
    return std::nullopt;
  }
  return SIFTCorrespondence{descriptor, *queue[0].value, best};
}

// Scans the whole list, keeping the two smallest distances. With a single target the runner-up
// stays at kLargest, so in practice the absolute threshold decides.
std::optional<SIFTCorrespondence> SIFTMatcher::match(const SIFTDescriptor& descriptor, const std::vector<SIFTDescriptor>& target,
                                                     float absoluteThreshold, float relativeThreshold) const {
  // The ratio test compares the nearest with the true runner-up, wherever in the list each
  // comes; a runner-up seen only before the nearest would let any ratio pass when the nearest
  // comes first.
  float best = kLargest;
  float runnerUp = kLargest;
  const SIFTDescriptor* bestTarget = nullptr;
  for (const SIFTDescriptor& candidate : target) {
    QUINTREL_PRECONDITION(candidate.indexValue.count() == descriptor.indexValue.count(), "index values of different lengths");
    const float distance = std::sqrt(descriptor.indexValue.distanceSquared(candidate.indexValue));
    if (distance < best) {
      // The old best becomes the runner-up: distances 0.5, 0.3, 0.4 end with best 0.3 and
      // runner-up 0.4. A tie with the best goes to the second branch, so the earlier candidate
      // stays.
      runnerUp = best;
      best = distance;
      bestTarget = &candidate;
    } else if (distance < runnerUp) {
      runnerUp = distance;
    }
  }
  // A distance of 0 is the same descriptor, not a correspondence.
  if (bestTarget == nullptr || !(0 < best && best < absoluteThreshold && best < relativeThreshold * runnerUp)) {
    return std::nullopt;
  }
  logging_.debug([&] { return "Best Match Distance " + number(best); });
  return SIFTCorrespondence{descriptor, *bestTarget, best};
}

// Matches each source on its own, so several sources may share one target. Results keep the source
// order, on which compareGeometry's choice of neighbouring matches depends.
std::vector<SIFTCorrespondence> SIFTMatcher::correspondences(const std::vector<SIFTDescriptor>& source,
                                                             const std::vector<SIFTDescriptor>& target,
                                                             float absoluteThreshold, float relativeThreshold) const {
  std::vector<SIFTCorrespondence> result;
  for (const SIFTDescriptor& descriptor : source) {
    if (auto correspondence = match(descriptor, target, absoluteThreshold, relativeThreshold)) {
      result.push_back(std::move(*correspondence));
    }
  }
  return result;
}

std::vector<SIFTCorrespondence> SIFTMatcher::indexedCorrespondences(const std::vector<SIFTDescriptor>& source,
                                                                    const std::vector<SIFTDescriptor>& target,
                                                                    float absoluteThreshold, float relativeThreshold) const {
  // The trie lives for this call alone. All targets are inserted and then linked before the first
  // search.
  Trie root(kTrieBins);
  for (const SIFTDescriptor& descriptor : target) root.insert(descriptor.indexKey, descriptor);
  root.link();
  std::vector<SIFTCorrespondence> result;
  for (const SIFTDescriptor& descriptor : source) {
    if (auto correspondence = match(descriptor, root, absoluteThreshold, relativeThreshold)) {
      result.push_back(std::move(*correspondence));
    }
  }
  return result;
}

float SIFTMatcher::matchGeometry(const std::vector<SIFTDescriptor>& source, const std::vector<SIFTDescriptor>& target,
                                 float absoluteThreshold, float relativeThreshold) const {
  auto matches = correspondences(source, target, absoluteThreshold, relativeThreshold);
  if (matches.size() < static_cast<std::size_t>(kMinimumGeometrySample)) {
    logging_.info("matchGeometry: rejected: Not enough matches: " + std::to_string(matches.size()) + " out of " +
                  std::to_string(kMinimumGeometrySample));
    return 0;
  }
  // Keeps the first matches in source order, not the closest ones.
  if (matches.size() > kGeometryCap) matches.resize(kGeometryCap);
  return compareGeometry(matches, kMinimumGeometrySample);
}

// Compares segments between matched points in both images. The angle between two segments and the
// ratio of their lengths do not change under shift, rotation or uniform scaling, so a consistent
// match set scores near 1.
float SIFTMatcher::compareGeometry(const std::vector<SIFTCorrespondence>& matches, int minimumSampleSize) const {
  if (matches.size() < 4 && minimumSampleSize > 0) return 0;
  std::vector<float> scores;
  // Slides by one match, pairing k with k + 1 and k + 2 with k + 3; 10 matches give at most 7
  // scores. Adding 3 on the left avoids unsigned underflow for short lists.
  for (std::size_t k = 0; k + 3 < matches.size(); ++k) {
    const Point a = difference(position(matches[k + 1].source), position(matches[k].source));
    const Point b = difference(position(matches[k + 1].target), position(matches[k].target));
    const Point c = difference(position(matches[k + 3].source), position(matches[k + 2].source));
    const Point d = difference(position(matches[k + 3].target), position(matches[k + 2].target));
    const float la = length(a), lb = length(b), lc = length(c), ld = length(d);
    // Very short segments have unreliable directions, and a zero length would divide by zero
    // below.
    if (la < 2 || lb < 2 || lc < 2 || ld < 2) continue;
    // Maps the cosine from −1 … 1 to 0 … 1; the clamp absorbs rounding. Perpendicular source
    // segments give 0.5 and parallel target segments 1, so the angle agreement is 0.5.
    const float cosSource = std::clamp(dot(a, c) / (la * lc) * 0.5f + 0.5f, 0.0f, 1.0f);
    const float cosTarget = std::clamp(dot(b, d) / (lb * ld) * 0.5f + 0.5f, 0.0f, 1.0f);
    const float angleAgreement = 1 - std::fabs(cosSource - cosTarget);
    const float ratioSource = lc / la;
    const float ratioTarget = ld / lb;
    // Smaller ratio over larger, so the order of the images does not matter: ratios 2 and 1 give
    // 0.5.
    const float lengthAgreement = std::clamp(std::min(ratioSource, ratioTarget) / std::max(ratioSource, ratioTarget), 0.0f, 1.0f);
    const float score = angleAgreement * lengthAgreement;
    // Squaring pushes middling scores down: 0.5 · 0.5 = 0.25 becomes 0.0625.
    scores.push_back(score * score);
  }
  // The minimum is applied to the scores that survived, not to the matches.
  if (static_cast<int>(scores.size()) < minimumSampleSize || scores.empty()) return 0;
  const FloatVector values(scores);
  const float n = static_cast<float>(scores.size());
  const float mean = values.sum() / n;
  // Sample variance; a single score would divide by zero, so it counts as no spread.
  const float variance = scores.size() > 1 ? (values + -mean).sumOfSquares() / (n - 1) : 0.0f;
  const float deviation = std::sqrt(variance);
  std::vector<float> zScores;
  float retainedSum = 0;
  int retained = 0;
  for (const float score : scores) {
    // Equal scores have no spread: none of them is an outlier.
    const float z = deviation > 0 ? std::fabs(score - mean) / deviation : 0.0f;
    zScores.push_back(z);
    // Drops scores more than two deviations from the mean. For nine scores of 1 and one of 0, the
    // mean is 0.9 and the deviation about 0.316; the 0 has z ≈ 2.85 and is left out, so the answer
    // is 1.
    if (z <= 2) {
      retainedSum += score;
      ++retained;
    }
  }
  const float answer = retained > 0 ? retainedSum / static_cast<float>(retained) : std::numeric_limits<float>::quiet_NaN();
  logging_.debug([&] {
    return "compareGeometry: count " + std::to_string(scores.size()) + " mean " + number(mean) + " retained mean " +
           number(answer) + " variance " + number(variance) + " deviation " + number(deviation) + " scores " +
           values.description() + " z " + FloatVector(zScores).description();
  });
  return answer;
}

}  // namespace quintrel
