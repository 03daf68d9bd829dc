#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FeatureTestSupport.h"
#include "imagefeatures/FloatMatrix.h"
#include "imagefeatures/SIFTMatcher.h"
#include "imagefeatures/Trie.h"

namespace quintrel::testing {
namespace {

// A descriptor whose first feature is `distance` away from an all-zero query.
SIFTDescriptor atDistance(int distance, float x = 0) { return makeDescriptor(x, 0, {distance}); }

FloatVector key(int length, float value) { return FloatVector(std::vector<float>(static_cast<std::size_t>(length), value)); }

TEST(TrieTest, BinsRoundHalfAwayFromZero) {
  Trie trie(8);
  const struct {
    float component;
    int bin;
  } cases[] = {{0.0f, 0}, {0.5f, 4}, {1.0f, 7}, {0.49f, 3}, {0.93f, 7}, {1.0f / 14, 1}};
  for (const auto& c : cases) EXPECT_EQ(trie.bin(c.component), c.bin) << c.component;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(trie.bin(1.01f), "\\[0, 1\\]");
  EXPECT_DEATH(trie.bin(-0.01f), "\\[0, 1\\]");
}

TEST(TrieTest, QueueKeepsTheLatestImprovementsNotTheTwoNearest) {
  const SIFTDescriptor query = makeDescriptor(0, 0, {});
  const struct {
    std::vector<int> distances;  // in comparison order
    std::vector<float> queue;    // best first
  } cases[] = {
      {{3, 1, 2}, {1, 3}},        // 2 is second-nearest but came after the last improvement
      {{5, 9, 3, 4, 1}, {1, 3}},
      {{1, 5, 9}, {1}},           // one improvement only
      {{4, 4}, {4}},              // a tie is no improvement
  };
  for (const auto& c : cases) {
    Trie trie(8);
    for (const int d : c.distances) trie.insert(key(16, 0.5f), atDistance(d));
    trie.link();
    const auto queue = trie.search(key(16, 0.5f), query, 10, 2);
    ASSERT_EQ(queue.size(), c.queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i) EXPECT_FLOAT_EQ(queue[i].distance, c.queue[i]);
    EXPECT_EQ(trie.nodeCountMetric, 16);
  }
}

TEST(TrieTest, InsertCountContainsAndRing) {
  Trie trie(8);
  trie.insert(key(3, 0.0f), atDistance(1));
  trie.insert(key(3, 0.0f), atDistance(2));
  trie.insert(key(3, 1.0f), atDistance(3));
  trie.insert(FloatVector({0.0f, 1.0f, 0.5f}), atDistance(4));
  EXPECT_EQ(trie.count(), 4);
  EXPECT_TRUE(trie.contains(FloatVector({0.0f, 1.0f, 0.5f})));
  EXPECT_TRUE(trie.contains(key(3, 0.01f)));  // same bins
  EXPECT_FALSE(trie.contains(key(3, 0.5f)));
  trie.link();
  // Leaves in key order: (0,0,0), (0,1,.5), (1,1,1); a ring of three.
  const Trie* first = trie.nodes[0]->nodes[0]->nodes[0].get();
  const Trie* second = trie.nodes[0]->nodes[7]->nodes[4].get();
  const Trie* third = trie.nodes[7]->nodes[7]->nodes[7].get();
  EXPECT_EQ(first->rightNode, second);
  EXPECT_EQ(second->rightNode, third);
  EXPECT_EQ(third->rightNode, first);
  EXPECT_EQ(first->leftNode, third);
}

TEST(TrieTest, DescentTakesTheNearestExistingBin) {
  const SIFTDescriptor query = makeDescriptor(0, 0, {});
  const struct {
    std::vector<float> present;  // one leaf per component value, depth 1
    float wanted;
    int expectedDistance;        // identifies the leaf reached
  } cases[] = {
      {{0.0f, 5.0f / 7}, 3.0f / 7, 5},  // bin 3: bin 5 is nearer than bin 0
      {{2.0f / 7, 4.0f / 7}, 3.0f / 7, 2},  // a tie goes to the lower bin
      {{0.0f, 6.0f / 7}, 1.0f, 0},      // bin 7: the first bin wraps onto the last
  };
  for (const auto& c : cases) {
    Trie trie(8);
    for (const float value : c.present) trie.insert(FloatVector({value}), atDistance(static_cast<int>(std::lround(value * 7))));
    trie.link();
    const auto queue = trie.search(FloatVector({c.wanted}), query, 0, 2);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_FLOAT_EQ(queue[0].distance, static_cast<float>(c.expectedDistance)) << c.wanted;
  }
}

TEST(TrieTest, SearchLooksAtTenLeavesOnEachSide) {
  // 30 leaves on one axis; the query lands on leaf 0 of 30 in a ring.
  Trie trie(30);
  for (int i = 0; i < 30; ++i) trie.insert(FloatVector({i / 29.0f}), atDistance(100 - i, static_cast<float>(i)));
  trie.link();
  const auto queue = trie.search(FloatVector({0.0f}), makeDescriptor(0, 0, {}), 10, 2);
  EXPECT_EQ(trie.comparisonCountMetric, 21);
  // Leaves 20 … 29 (to the left, wrapping) and 1 … 10: the best is leaf 29 at distance 71.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_FLOAT_EQ(queue[0].distance, 71);
  EXPECT_FLOAT_EQ(queue[0].value->keypoint.absoluteCoordinate.first, 29);
}

class MatcherTest : public FeatureFixture {
 protected:
  SIFTMatcher matcher{log};

  // Source k and its target twin differ by one feature step; twins sit where a similarity
  // transform (turn 0.4 rad, scale 1.5, shift) puts the source point.
  struct Sets {
    std::vector<SIFTDescriptor> source, target;
  };
  static Sets twins(int count, int scrambledFrom = 1 << 30) {
    Sets sets;
    for (int k = 0; k < count; ++k) {
      std::vector<int> features(128, 0);
      features[static_cast<std::size_t>(k % 128)] = 200;
      features[static_cast<std::size_t>((k * 7 + 3) % 128)] += 50 + k / 128;
      const float x = 10.0f + 13.0f * static_cast<float>(k % 9) + 0.3f * k;
      const float y = 20.0f + 17.0f * static_cast<float>(k / 9);
      sets.source.push_back(makeDescriptor(x, y, features));
      features[127] += 1;
      float tx = 1.5f * (std::cos(0.4f) * x - std::sin(0.4f) * y) + 40;
      float ty = 1.5f * (std::sin(0.4f) * x + std::cos(0.4f) * y) + 5;
      if (k >= scrambledFrom) {
        tx = static_cast<float>((k * 7919) % 500);
        ty = static_cast<float>((k * 104729) % 300);
      }
      sets.target.push_back(makeDescriptor(tx, ty, features));
    }
    return sets;
  }
};

TEST_F(MatcherTest, ExhaustiveMatchNeedsAClearNonZeroWinner) {
  const auto sets = twins(5);
  const auto& query = sets.source[2];
  const auto match = matcher.match(query, sets.target, 0.5f, 0.8f);
  ASSERT_TRUE(match);
  EXPECT_FLOAT_EQ(match->featureDistance, 1.0f / 255);
  EXPECT_EQ(match->target.features, sets.target[2].features);
  EXPECT_TRUE(logged("Best Match Distance 0.0039"));
  EXPECT_FALSE(matcher.match(query, sets.target, 0.001f, 0.8f)) << "above the absolute threshold";
  EXPECT_FALSE(matcher.match(query, {}, 0.5f, 0.8f)) << "nothing to match";
  // Identical sets: every best distance is 0.
  EXPECT_TRUE(matcher.correspondences(sets.source, sets.source, 10.0f, 1.0f).empty());
  EXPECT_EQ(matcher.correspondences(sets.source, sets.target, 0.5f, 0.8f).size(), 5u);
}

TEST_F(MatcherTest, IndexedMatchNeedsTwoEntriesAndARelativeWinner) {
  const SIFTDescriptor query = makeDescriptor(0, 0, {});
  Trie trie(8);
  for (const int d : {3, 1, 2}) trie.insert(query.indexKey, atDistance(d));
  trie.link();
  // Queue [1, 3]: 1 < 0.5 × 3.
  const auto match = matcher.match(query, trie, 100.0f, 0.5f);
  ASSERT_TRUE(match);
  EXPECT_FLOAT_EQ(match->featureDistance, 1.0f);
  EXPECT_FALSE(matcher.match(query, trie, 100.0f, 0.3f));
  EXPECT_FALSE(matcher.match(query, trie, 1.0f, 0.5f)) << "the absolute threshold is strict";

  Trie single(8);
  for (const int d : {1, 5, 9}) single.insert(query.indexKey, atDistance(d));
  single.link();
  EXPECT_FALSE(matcher.match(query, single, 100.0f, 1.0f)) << "one improvement: no runner-up";

  Trie empty(8);
  empty.link();
  EXPECT_FALSE(matcher.match(query, empty, 100.0f, 1.0f));
  EXPECT_TRUE(matcher.indexedCorrespondences({query}, {}, 100.0f, 1.0f).empty());
}

TEST_F(MatcherTest, RatioTestUsesTheRunnerUpAndDuplicatesNeverMatchInEitherMode) {
  const SIFTDescriptor query = makeDescriptor(0, 0, {});
  // The nearest comes first: its runner-up (2) still counts, so 1 < 0.4 x 2 fails.
  const std::vector<SIFTDescriptor> nearestFirst = {atDistance(1), atDistance(2)};
  EXPECT_FALSE(matcher.match(query, nearestFirst, 10.0f, 0.4f));
  EXPECT_TRUE(matcher.match(query, nearestFirst, 10.0f, 0.6f));
  EXPECT_FALSE(matcher.match(query, {atDistance(1), atDistance(9), atDistance(2)}, 10.0f, 0.4f));

  // An image against itself: no correspondence, exhaustive or through the index.
  const auto sets = twins(12);
  EXPECT_TRUE(matcher.correspondences(sets.source, sets.source, 1000.0f, 1.0f).empty());
  EXPECT_TRUE(matcher.indexedCorrespondences(sets.source, sets.source, 1000.0f, 1.0f).empty());
}

TEST_F(MatcherTest, GeometryNeedsSevenMatchesAndUsesTheFirstEighty) {
  const auto six = twins(6);
  EXPECT_EQ(matcher.matchGeometry(six.source, six.target, 0.5f, 0.8f), 0.0f);
  EXPECT_TRUE(logged("matchGeometry: rejected: Not enough matches: 6 out of 7"));

  // Seven pass the count but give only four consecutive scores, below the sample minimum.
  const auto seven = twins(7);
  const auto sevenMatches = matcher.correspondences(seven.source, seven.target, 0.5f, 0.8f);
  ASSERT_EQ(sevenMatches.size(), 7u);
  EXPECT_EQ(matcher.matchGeometry(seven.source, seven.target, 0.5f, 0.8f), matcher.compareGeometry(sevenMatches, 7));
  const auto lines = logLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("matchGeometry: rejected", 0) == 0; }), 1)
      << "no second rejection line";

  // A similarity keeps every angle and length ratio: each score is 1.
  const auto twelve = twins(12);
  EXPECT_NEAR(matcher.matchGeometry(twelve.source, twelve.target, 0.5f, 0.8f), 1.0f, 1e-5f);

  // Correspondences past the 80th are scrambled; only the first 80 count.
  const auto hundred = twins(100, 80);
  EXPECT_NEAR(matcher.matchGeometry(hundred.source, hundred.target, 0.5f, 0.8f), 1.0f, 1e-5f);
  const auto all = matcher.correspondences(hundred.source, hundred.target, 0.5f, 0.8f);
  ASSERT_EQ(all.size(), 100u);
  EXPECT_LT(matcher.compareGeometry(all, 7), 0.99f);
  EXPECT_TRUE(logged("compareGeometry: count "));
}

TEST_F(MatcherTest, PointsCloserThanTwoPixelsGiveNoScore) {
  const auto line = [](float spacing) {
    std::vector<SIFTCorrespondence> matches;
    for (int k = 0; k < 12; ++k) {
      const float x = spacing * static_cast<float>(k * k % 7 + k);
      matches.push_back({makeDescriptor(x, 0, {}), makeDescriptor(x, 5, {}), 0.1f});
    }
    return matches;
  };
  EXPECT_EQ(matcher.compareGeometry(line(0.2f), 7), 0.0f);
  // Spaced out, all nine scores are exactly 1: no spread, so none is an outlier and the
  // answer is their mean (a zero deviation must not turn every z-score into NaN).
  EXPECT_EQ(matcher.compareGeometry(line(3.0f), 7), 1.0f);
  EXPECT_EQ(matcher.compareGeometry({}, 1), 0.0f);
}

TEST(FloatVectorTest, Arithmetic) {
  const FloatVector v({1, 2, 3, 4});
  const FloatVector w({4, 3, 2, 1});
  EXPECT_FLOAT_EQ(v.sum(), 10);
  EXPECT_FLOAT_EQ(v.sumOfSquares(), 30);
  EXPECT_FLOAT_EQ(v.length(), std::sqrt(30.0f));
  EXPECT_FLOAT_EQ(v.mean(), 2.5f);
  EXPECT_FLOAT_EQ(v.populationStandardDeviation(), std::sqrt(1.25f));
  EXPECT_FLOAT_EQ(v.sampleStandardDeviation(), std::sqrt(5.0f / 3));
  EXPECT_FLOAT_EQ(v.standardScores()[0], -1.5f / std::sqrt(5.0f / 3));
  EXPECT_EQ(FloatVector({2, 2}).standardScores(), FloatVector({2, 2}));
  EXPECT_FLOAT_EQ(v.dot(w), 20);
  EXPECT_FLOAT_EQ(v.cosine(w), 20.0f / 30);
  EXPECT_FLOAT_EQ(v.distanceSquared(w), 20);
  EXPECT_EQ(v + w, FloatVector({5, 5, 5, 5}));
  EXPECT_EQ(v - w, FloatVector({-3, -1, 1, 3}));
  EXPECT_EQ(v.squared(), FloatVector({1, 4, 9, 16}));
  EXPECT_EQ(v + 1.0f, FloatVector({2, 3, 4, 5}));
  EXPECT_EQ(v / 2.0f, FloatVector({0.5f, 1, 1.5f, 2}));
  EXPECT_FLOAT_EQ(v.normalized().length(), 1.0f);
  EXPECT_EQ(FloatVector({0, 0}).normalized(), FloatVector({0, 0}));
  EXPECT_EQ(FloatVector({0.1f, 2}).description(), "<Vector [0.100, 2.000]");
  EXPECT_EQ(IntVector({1, 2}).description(), "<Vector [1, 2]");
}

TEST(FloatMatrixTest, ProductsAndInverse) {
  // Columns (1, 3) and (2, 4): the matrix [[1, 2], [3, 4]].
  const FloatMatrix m({FloatVector({1, 3}), FloatVector({2, 4})});
  EXPECT_EQ(m * FloatVector({1, 1}), FloatVector({3, 7}));
  EXPECT_EQ(m.transposedMultiply(FloatVector({1, 1})), FloatVector({4, 6}));
  const auto inverse = m.inverse();
  ASSERT_TRUE(inverse.succeeded());
  const FloatMatrix product({FloatMatrix(*inverse.columns) * m.columns[0], FloatMatrix(*inverse.columns) * m.columns[1]});
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(product.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }
  EXPECT_EQ(FloatMatrix({FloatVector({1, 2}), FloatVector({2, 4})}).inverse().error,
            FloatMatrix::Error::cannotInvertSingularMatrix);
  EXPECT_EQ(FloatMatrix({FloatVector({1, 2, 3}), FloatVector({2, 4, 5})}).inverse().error,
            FloatMatrix::Error::cannotInvertNonSquareMatrix);
  EXPECT_TRUE(FloatMatrix::identity(3).inverse().succeeded());
}

}  // namespace
}  // namespace quintrel::testing
