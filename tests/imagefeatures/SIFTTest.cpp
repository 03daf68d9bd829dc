#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "FeatureTestSupport.h"
#include "imagefeatures/SIFT.h"
#include "imagefeatures/SIFTDescriptorKernel.h"
#include "imagefeatures/SIFTMatcher.h"

namespace quintrel::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class SIFTTest : public FeatureFixture {
 protected:
  // The octave is given twice, as the index of the list here and as the keypoint's own field in
  // keypointAt, and the tests pass the same number to both. It must be below 7, the number of
  // lists.
  SIFT::KeypointsPerOctave onlyInOctave(int octave, std::vector<SIFTKeypoint> keypoints) {
    SIFT::KeypointsPerOctave lists(7);
    lists[static_cast<std::size_t>(octave)] = std::move(keypoints);
    return lists;
  }

  // Fields not named here keep their defaults. The scale is an index into the octave's stack of
  // Gaussian textures, so the default of 1 means its second slice.
  static SIFTKeypoint keypointAt(int octave, float x, float y, float sigma, int scale = 1) {
    SIFTKeypoint keypoint;
    keypoint.octave = octave;
    keypoint.scale = scale;
    keypoint.absoluteCoordinate = {x, y};
    keypoint.sigma = sigma;
    return keypoint;
  }

  static std::size_t total(const SIFT::DescriptorsPerOctave& lists) {
    std::size_t n = 0;
    for (const auto& list : lists) n += list.size();
    return n;
  }

  // Runs the descriptor kernel on `stack` (δ = 1, 3 scales per octave) for the entries.
  std::vector<SIFTDescriptorResult> describe(Texture& stack, const std::vector<SIFTDescriptorInput>& inputs) {
    SIFTDescriptorKernel kernel(*device);
    Buffer<SIFTDescriptorInput> input(*device, inputs.size(), "input");
    Buffer<SIFTDescriptorResult> output(*device, inputs.size(), "output");
    Buffer<SIFTDescriptorParameters> parameters(*device, 1, "parameters");
    std::copy(inputs.begin(), inputs.end(), input.pointer());
    input.setCount(inputs.size());
    output.setCount(inputs.size());
    parameters[0] = {1.0f, 3, stack.width(), stack.height()};
    parameters.setCount(1);
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    kernel.encode(*commandBuffer, stack, input, output, parameters);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    std::vector<SIFTDescriptorResult> results;
    for (std::size_t i = 0; i < inputs.size(); ++i) results.push_back(output[i]);
    return results;
  }

  // A stack of three equal slices of a smooth, busy pattern.
  std::unique_ptr<Texture> patternStack(int width, int height) {
    auto stack = device->makeTexture(stackOf(width, height, 3));
    std::vector<float> level(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        level[static_cast<std::size_t>(y * width + x)] = 0.5f + 0.2f * std::sin(0.31f * x + 0.17f * y) * std::cos(0.23f * y - 0.05f * x);
      }
    }
    for (int s = 0; s < 3; ++s) stack->replaceSlice(s, level.data());
    return stack;
  }
};

// The descriptor as the published method states it, sample by sample in double precision:
// each gradient in the patch turned by θ spread over the two nearest cells along each axis
// and the two nearest orientation bins. The patch must lie inside the level.
std::vector<int> referenceDescriptor(const std::vector<float>& level, int width, const SIFTDescriptorInput& k) {
  constexpr int nHist = 4, nOri = 8;
  constexpr double lambda = 6;
  const double sigma = 1.6 * std::exp2((k.scale + k.subScale) / 3.0);
  const double x = k.absoluteX, y = k.absoluteY;
  const double halfWidth = std::sqrt(2.0) * lambda * sigma * (nHist + 1) / nHist;
  const auto at = [&](int m, int n) { return static_cast<double>(level[static_cast<std::size_t>(n * width + m)]); };
  std::vector<double> histogram(nHist * nHist * nOri, 0.0);
  for (int n = static_cast<int>(std::ceil(y - halfWidth)); n <= static_cast<int>(std::floor(y + halfWidth)); ++n) {
    for (int m = static_cast<int>(std::ceil(x - halfWidth)); m <= static_cast<int>(std::floor(x + halfWidth)); ++m) {
      const double dx = m - x, dy = n - y;
      const double xHat = (dx * std::cos(k.theta) + dy * std::sin(k.theta)) / sigma;
      const double yHat = (-dx * std::sin(k.theta) + dy * std::cos(k.theta)) / sigma;
      if (std::max(std::fabs(xHat), std::fabs(yHat)) >= lambda * (nHist + 1) / nHist) continue;
      const double gx = 0.5 * (at(m + 1, n) - at(m - 1, n)), gy = 0.5 * (at(m, n + 1) - at(m, n - 1));
      const double weight = std::exp(-(dx * dx + dy * dy) / (2 * lambda * lambda * sigma * sigma)) * std::hypot(gx, gy);
      const double angle = std::fmod(std::atan2(gy, gx) - k.theta + 4 * std::numbers::pi, 2 * std::numbers::pi);
      const double bx = xHat * nHist / (2 * lambda) + 0.5 * (nHist - 1), by = yHat * nHist / (2 * lambda) + 0.5 * (nHist - 1);
      const double bo = angle * nOri / (2 * std::numbers::pi);
      for (int i = static_cast<int>(std::floor(bx)); i <= static_cast<int>(std::floor(bx)) + 1; ++i) {
        for (int j = static_cast<int>(std::floor(by)); j <= static_cast<int>(std::floor(by)) + 1; ++j) {
          if (i < 0 || i >= nHist || j < 0 || j >= nHist) continue;
          for (int o = static_cast<int>(std::floor(bo)); o <= static_cast<int>(std::floor(bo)) + 1; ++o) {
            const double share = (1 - std::fabs(bx - i)) * (1 - std::fabs(by - j)) * (1 - std::fabs(bo - o));
            histogram[static_cast<std::size_t>((j * nHist + i) * nOri + (o % nOri))] += share * weight;
          }
        }
      }
    }
  }
  double norm = 0;
  for (const double h : histogram) norm += h * h;
  double clampedNorm = 0;
  for (double& h : histogram) {
    h = std::min(h, 0.2 * std::sqrt(norm));
    clampedNorm += h * h;
  }
  std::vector<int> features;
  for (const double h : histogram) features.push_back(std::min(255, static_cast<int>(512 * h / std::sqrt(clampedNorm))));
  return features;
}

TEST_F(SIFTTest, OrientationWindowMustKeepOneSampleFromTheEdge) {
  SIFT sift(*device, SIFT::Configuration({128, 128}), log);
  // Octave 1: δ = 1, 128 × 128 samples. σ = 2 gives r = ⌈4.5·2⌉ = 9 samples.
  const struct {
    float x, y;
    bool fits;
  } cases[] = {
      {10, 64, true},    {9.5f, 64, false},  // ⌊x − r⌋ must be ≥ 1
      {117, 64, true},   {117.5f, 64, false},  // ⌈x + r⌉ must be ≤ W − 2
      {64, 10, true},    {64, 9.5f, false},   {64, 117, true}, {64, 117.5f, false},
  };
  std::vector<SIFTKeypoint> keypoints;
  std::size_t fitting = 0;
  // With r = 9, x = 10 gives ⌊10 − 9⌋ = 1 and fits, while 9.5 gives ⌊0.5⌋ = 0 and does not. On the
  // far side 117 + 9 = 126 = W − 2 fits, while ⌈117.5 + 9⌉ = 127 does not. The same holds for y,
  // so four of the eight cases fit.
  for (const auto& c : cases) {
    const auto keypoint = keypointAt(1, c.x, c.y, 2.0f);
    EXPECT_EQ(sift.orientationWindowFits(keypoint), c.fits) << c.x << ", " << c.y;
    keypoints.push_back(keypoint);
    fitting += c.fits;
  }
  const auto descriptors = sift.getDescriptorsNoOrientation(onlyInOctave(1, keypoints));
  // The descriptor path must apply the same rule as orientationWindowFits and drop the other
  // keypoints.
  ASSERT_EQ(descriptors[1].size(), fitting);
  for (const auto& d : descriptors[1]) {
    EXPECT_TRUE(sift.orientationWindowFits(d.keypoint));
    // This path measures no orientation, so the angle stays 0.
    EXPECT_EQ(d.theta, 0.0f);
  }
  // Nothing passes the test: no orientation pass, no descriptors.
  EXPECT_EQ(total(sift.getDescriptors(onlyInOctave(1, {keypointAt(1, 3, 3, 2.0f)}))), 0u);
}

TEST_F(SIFTTest, EachDominantOrientationGivesItsOwnDescriptor) {
  SIFT sift(*device, SIFT::Configuration({128, 128}), log);
  // The level f(p) = c·max_k d_k·(p − centre) around (64, 64): three sectors, each with the
  // constant gradient c·d_k, so the orientation histogram has three peaks of nearly equal
  // height. The directions keep the sector edges (their bisectors) off the grid's axes, so
  // no sector gets an axis more.
  const float directions[] = {0.3f, 0.3f + 2 * kPi / 3, 0.3f + 4 * kPi / 3};
  // In octave 1 one sample is one pixel, so the centre (64, 64) of the level is also the absolute
  // coordinate of the keypoint below.
  auto& octave = *sift.octaves[1];
  std::vector<float> level(128 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // The start value lies far below every projection, none of which is larger in size than
      // 64·√2, about 91.
      float highest = -1e9f;
      for (const float d : directions) highest = std::max(highest, std::cos(d) * (x - 64) + std::sin(d) * (y - 64));
      level[static_cast<std::size_t>(y * 128 + x)] = 0.01f * highest;
    }
  }
  // Slice 1 is the level that the keypoint's scale points to. findKeypoints is not called in this
  // test, so getDescriptors reads just these samples.
  octave.scale.gaussianTextures->replaceSlice(1, level.data());
  const auto keypoint = keypointAt(1, 64, 64, 2.0f, 1);
  const auto descriptors = sift.getDescriptors(onlyInOctave(1, {keypoint}));
  ASSERT_EQ(descriptors[1].size(), 3u);
  // The comparison by index expects the descriptors in ascending order of angle: about 0.3, 2.39
  // and 4.49 rad. The tolerance is about 0.058 rad, or 3.3°.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(descriptors[1][i].keypoint, keypoint);
    // Within a third of a histogram bin (10°).
    EXPECT_NEAR(descriptors[1][i].theta, directions[i], 2 * kPi / 36 / 3) << i;
  }
  // Both describe the same samples but relative to different orientations, so equal features would
  // mean that the angle was not used.
  EXPECT_NE(descriptors[1][0].features, descriptors[1][1].features);
  EXPECT_TRUE(logged("getDescriptors: 3 descriptors"));
}

TEST_F(SIFTTest, ExtremumListNeverOutgrowsItsCapacity) {
  // 36 isolated peaks in the middle slice of a 20 × 20 × 3 difference stack.
  auto stack = device->makeTexture(stackOf(20, 20, 3));
  std::vector<float> zeros(400, 0.0f), peaks(400, 0.0f);
  for (int y = 1; y < 19; y += 3) {
    for (int x = 1; x < 19; x += 3) peaks[static_cast<std::size_t>(y * 20 + x)] = (x + y) % 2 ? 0.1f : -0.1f;
  }
  stack->replaceSlice(0, zeros.data());
  stack->replaceSlice(1, peaks.data());
  stack->replaceSlice(2, zeros.data());
  SIFTExtremaListFunction extrema(*device);
  auto queue = device->makeCommandQueue();
  for (const std::size_t capacity : {std::size_t{100}, std::size_t{5}}) {
    Buffer<SIFTExtremaResult> list(*device, capacity, "list");
    auto commandBuffer = queue->makeCommandBuffer();
    extrema.encode(*commandBuffer, *stack, list);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(extrema.indexBuffer[0], static_cast<int>(std::min<std::size_t>(capacity, 36)));
    // Scan order: row by row.
    EXPECT_EQ(list[0].x, 1);
    EXPECT_EQ(list[0].y, 1);
    EXPECT_EQ(list[1].x, 4);
    EXPECT_EQ(list[1].scale, 1);
    extrema.indexBuffer[0] = 0;
  }
}

// The search against a direct test of all 26 neighbours, on stacks of sixteen distinct values
// (±0.002, ±0.006 … ±0.030), so ties, which are not extrema, are common, and extrema fall on
// both sides of the pre-filter (0.8 · 0.0133 ≈ 0.0106). On the CPU device and, where there is
// one, the OpenCL device, whose search takes sixteen columns at a time in bands of rows: the
// widest stack has several vectors per row, a part vector at its end and several bands.
TEST_F(SIFTTest, ExtremumSearchFindsExactlyTheStrictExtremaPastThePrefilter) {
  std::string openCLError;
  const std::unique_ptr<Device> openCL = ImageFeatureKernels::makeOpenCLDevice(openCLError);
  const float prefilter = SIFTKernelConstants::extremumPrefilterFraction * SIFTKernelConstants::differenceOfGaussiansThreshold;
  std::vector<float> levels;
  for (int k = 0; k < 16; ++k) levels.push_back((static_cast<float>(k) - 7.5f) * 0.004f);
  std::size_t checked = 0;
  for (const auto& [width, height, slices] : std::vector<std::tuple<int, int, int>>{{9, 7, 3}, {45, 23, 5}, {70, 9, 3}, {133, 37, 4}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(slices));
    std::vector<std::vector<float>> values(static_cast<std::size_t>(slices));
    unsigned state = 12345;
    for (int s = 0; s < slices; ++s) {
      for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        values[static_cast<std::size_t>(s)].push_back(levels[(state >> 16) % levels.size()]);
      }
    }
    const auto at = [&](int x, int y, int s) {
      return values[static_cast<std::size_t>(s)][static_cast<std::size_t>(y * width + x)];
    };
    std::vector<std::tuple<int, int, int>> expected;
    for (int s = 1; s + 1 < slices; ++s) {
      for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
          const float v = at(x, y, s);
          bool above = true, below = true;
          for (int ds = -1; ds <= 1; ++ds) {
            for (int dy = -1; dy <= 1; ++dy) {
              for (int dx = -1; dx <= 1; ++dx) {
                if (ds == 0 && dy == 0 && dx == 0) continue;
                above = above && v > at(x + dx, y + dy, s + ds);
                below = below && v < at(x + dx, y + dy, s + ds);
              }
            }
          }
          if ((above && v >= prefilter) || (below && v <= -prefilter)) expected.emplace_back(s, y, x);
        }
      }
    }
    checked += expected.size();
    for (Device* d : {static_cast<Device*>(device.get()), openCL.get()}) {
      if (d == nullptr) continue;
      SCOPED_TRACE(d->name());
      auto stack = d->makeTexture(stackOf(width, height, slices));
      for (int s = 0; s < slices; ++s) stack->replaceSlice(s, values[static_cast<std::size_t>(s)].data());
      SIFTExtremaListFunction extrema(*d);
      Buffer<SIFTExtremaResult> list(*d, 1000, "list");
      auto queue = d->makeCommandQueue();
      auto commandBuffer = queue->makeCommandBuffer();
      extrema.encode(*commandBuffer, *stack, list);
      commandBuffer->commit();
      commandBuffer->waitUntilCompleted();
      std::vector<std::tuple<int, int, int>> found;
      for (int i = 0; i < extrema.indexBuffer[0]; ++i) found.emplace_back(list[static_cast<std::size_t>(i)].scale, list[static_cast<std::size_t>(i)].y, list[static_cast<std::size_t>(i)].x);
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected);
    }
  }
  EXPECT_GT(checked, 50u);
}

// Entries for one keypoint at several orientations are described together, sharing the
// keypoint's gradients; each must come out exactly as it does when described alone, also for
// a keypoint whose window leaves the octave.
TEST_F(SIFTTest, OrientationsOfOneKeypointDescribeAsEachWouldAlone) {
  auto stack = patternStack(96, 80);
  const std::vector<SIFTDescriptorInput> entries = {
      {0, 40, 37, 1, 0.2f, 0.3f}, {0, 40, 37, 1, 0.2f, 2.0f}, {0, 40, 37, 1, 0.2f, 4.4f},  // one keypoint, three ways
      {1, 60, 40, 1, 0.0f, 1.0f},                                                         // alone
      {2, 4, 5, 2, 0.5f, 0.7f},   {2, 4, 5, 2, 0.5f, 5.9f},                               // leaving the octave
  };
  const auto together = describe(*stack, entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto alone = describe(*stack, {entries[i]});
    SCOPED_TRACE(i);
    EXPECT_EQ(together[i].valid, alone[0].valid);
    EXPECT_EQ(together[i].keypoint, entries[i].keypoint);
    EXPECT_TRUE(std::equal(std::begin(together[i].features), std::end(together[i].features), std::begin(alone[0].features)));
  }
  EXPECT_EQ(together[0].valid, 1);
  EXPECT_EQ(together[4].valid, 0);
  EXPECT_FALSE(std::equal(std::begin(together[0].features), std::end(together[0].features), std::begin(together[1].features)));
}

// The kernel's fast arctangent, single precision and its way of gathering the spread may
// move a feature by one step, no more; any wrong share moves many by far more.
TEST_F(SIFTTest, DescriptorsAgreeWithThePublishedSpreadSampleBySample) {
  constexpr int kWidth = 96, kHeight = 80;
  auto stack = patternStack(kWidth, kHeight);
  std::vector<float> level(static_cast<std::size_t>(kWidth * kHeight));
  stack->getSlice(0, level.data());
  const std::vector<SIFTDescriptorInput> entries = {
      {0, 48, 40, 1, 0.0f, 0.0f}, {1, 47, 41, 2, 0.3f, 0.9f}, {2, 50, 38, 2, 0.9f, 3.3f},
      {3, 45, 42, 1, 0.6f, 5.2f}, {4, 30, 30, 1, 0.1f, 6.1f}, {5, 66, 50, 2, 0.0f, 1.6f},
  };
  const auto results = describe(*stack, entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(results[i].valid, 1);
    const auto expected = referenceDescriptor(level, kWidth, entries[i]);
    int largest = 0;
    for (int f = 0; f < SIFTDescriptorResult::kFeatureCount; ++f) {
      largest = std::max(largest, std::abs(results[i].features[f] - expected[static_cast<std::size_t>(f)]));
    }
    EXPECT_LE(largest, 1);
  }
}

TEST_F(SIFTTest, AFlatImageHasNoKeypointsAndNoDescriptors) {
  SIFT sift(*device, SIFT::Configuration({96, 96}), log);
  auto input = greyImage(96, 96, [](int, int) { return 0.4; }).makeTexture(*device);
  const auto keypoints = sift.findKeypoints(*input);
  // There is a list for each octave even when nothing was found, so callers can index by octave
  // without a check.
  ASSERT_EQ(keypoints.size(), 7u);
  for (const auto& list : keypoints) EXPECT_TRUE(list.empty());
  EXPECT_EQ(total(sift.getDescriptors(keypoints)), 0u);
  EXPECT_TRUE(logged("getKeypointsFromOctaves: Found 0 keypoints"));
  // The stages record an interval even when they have no keypoints to work on.
  for (const char* name : {"findKeypoints", "getKeypointsFromOctaves", "interpolateKeypoints",
                           "getDescriptors(orientations)", "getDescriptors(descriptors)"}) {
    EXPECT_EQ(sift.performanceIntervals.intervals().count(name), 1u) << name;
  }
}

TEST(SIFTDescriptorTest, DerivedVectorsFollowTheCellIndexOrder) {
  // Feature 8c + b is bin b of cell c. As each feature starts as its own index, a misplaced cell
  // shows in the values. Cell 5 and feature 0 get values that are easy to tell after the division
  // by 255: 1 and 51 / 255 = 0.2.
  std::vector<int> features(128);
  for (int i = 0; i < 128; ++i) features[static_cast<std::size_t>(i)] = i;
  for (int i = 40; i < 48; ++i) features[static_cast<std::size_t>(i)] = 255;  // cell 5
  features[0] = 51;
  const SIFTDescriptor d(SIFTKeypoint{}, 0, IntVector(features));
  EXPECT_FLOAT_EQ(d.rawFeatures[0], 0.2f);
  EXPECT_FLOAT_EQ(d.indexKey[0], 1.0f);  // centre cell 5 comes first
  EXPECT_FLOAT_EQ(d.indexKey[1], (48 + 55) / 2.0f / 255.0f);  // then cell 6
  EXPECT_FLOAT_EQ(d.indexKey[4], (51 + 1 + 2 + 3 + 4 + 5 + 6 + 7) / 8.0f / 255.0f);  // corner 0
  ASSERT_EQ(d.indexValue.count(), 128);
  // The cells form a 4 × 4 grid numbered row by row. The four in the centre come first, then the
  // corners, then the rest of the border. indexKey holds one mean per cell in this order, and
  // indexValue all eight bins of each cell.
  const int order[] = {5, 6, 9, 10, 0, 3, 12, 15, 1, 2, 4, 7, 8, 11, 13, 14};
  for (int j = 0; j < 16; ++j) {
    for (int b = 0; b < 8; ++b) ASSERT_EQ(d.indexValue[8 * j + b], d.rawFeatures[8 * order[j] + b]);
  }
}

// The photograph turned by 30° and shrunk to 3/4 about its centre, sampled bilinearly.
BGRAImage rotatedAndScaled(const BGRAImage& source, float angle, float scale) {
  // The copy takes over the size; the loops then write all four bytes of every pixel.
  BGRAImage target = source;
  const float cx = source.width / 2.0f, cy = source.height / 2.0f;
  const float c = std::cos(angle), s = std::sin(angle);
  for (int y = 0; y < target.height; ++y) {
    for (int x = 0; x < target.width; ++x) {
      // Inverse map: p = R(−φ)(p' − c)/scale + c.
      const float dx = (x - cx) / scale, dy = (y - cy) / scale;
      // Going from each target pixel back to the source gives every pixel a value, where mapping
      // source pixels forward would leave holes.
      const float sx = c * dx + s * dy + cx, sy = -s * dx + c * dy + cy;
      // floor and not a plain cast, because coordinates may be negative: −0.3 gives x0 = −1 and fx
      // = 0.7, while a cast would give 0 and a negative weight.
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const float fx = sx - x0, fy = sy - y0;
      for (int ch = 0; ch < 4; ++ch) {
        const auto at = [&](int xx, int yy) -> float {
          // Neighbours may lie outside the picture, for instance x0 + 1 when sx is exactly the
          // last column. The clamp keeps the read within the pixel array even where the result is
          // then replaced by grey.
          xx = std::clamp(xx, 0, source.width - 1);
          yy = std::clamp(yy, 0, source.height - 1);
          return source.pixels[static_cast<std::size_t>((yy * source.width + xx) * 4 + ch)];
        };
        const float v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) + fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
        // Points with no source become mid-grey 128. Inside, the four weights add up to 1, so the
        // rounded value stays within a byte.
        const bool inside = sx >= 0 && sy >= 0 && sx <= source.width - 1 && sy <= source.height - 1;
        target.pixels[static_cast<std::size_t>((y * target.width + x) * 4 + ch)] =
            static_cast<std::uint8_t>(ch == 3 ? 255 : (inside ? std::lround(v) : 128));
      }
    }
  }
  return target;
}

TEST_F(SIFTTest, KeypointsAndDescriptorsSurviveRotationAndScaling) {
  std::string error;
  const auto photo = BGRAImage::load(testDataPath("chelsea.png"), error);
  ASSERT_TRUE(photo) << error;
  const float angle = kPi / 6, scale = 0.75f;
  const auto turned = rotatedAndScaled(*photo, angle, scale);
  const float cx = photo->width / 2.0f, cy = photo->height / 2.0f;
  // The forward map, inverse to the one rotatedAndScaled samples with. The centre stays in place,
  // and a point 100 pixels to its right moves to 0.75·(86.6, 50), about (65, 37.5) from the
  // centre.
  const auto expected = [&](std::pair<float, float> p) {
    const float dx = p.first - cx, dy = p.second - cy;
    return std::pair<float, float>{scale * (std::cos(angle) * dx - std::sin(angle) * dy) + cx,
                                   scale * (std::sin(angle) * dx + std::cos(angle) * dy) + cy};
  };

  // One SIFT object serves both pictures because the turned one has the same size.
  SIFT sift(*device, SIFT::Configuration({photo->width, photo->height}), log);
  const auto describe = [&](const BGRAImage& image) {
    auto texture = image.makeTexture(*device);
    std::vector<SIFTDescriptor> all;
    for (const auto& list : sift.getDescriptors(sift.findKeypoints(*texture))) all.insert(all.end(), list.begin(), list.end());
    return all;
  };
  const auto source = describe(*photo);
  const auto target = describe(turned);
  ASSERT_GT(source.size(), 200u);
  ASSERT_GT(target.size(), 100u);

  // Repeatability: source keypoints (away from the canvas edge after the turn) found again
  // within 2 pixels, at 3/4 of their scale.
  int visible = 0, repeated = 0;
  for (const auto& d : source) {
    const auto p = expected(d.keypoint.absoluteCoordinate);
    if (p.first < 20 || p.second < 20 || p.first > photo->width - 20 || p.second > photo->height - 20) continue;
    ++visible;
    // The sigma test accepts ratios between 0.5 and 1, around the expected 0.75.
    repeated += std::any_of(target.begin(), target.end(), [&](const SIFTDescriptor& t) {
      return std::hypot(t.keypoint.absoluteCoordinate.first - p.first, t.keypoint.absoluteCoordinate.second - p.second) < 2 &&
             std::fabs(t.keypoint.sigma / d.keypoint.sigma - scale) < 0.25f;
    });
  }
  EXPECT_GT(repeated, visible / 4) << repeated << " of " << visible;

  // Descriptors: correspondences land where the transform puts their source.
  SIFTMatcher matcher(log);
  const auto isRight = [&](const SIFTCorrespondence& c) {
    const auto p = expected(c.source.keypoint.absoluteCoordinate);
    return std::hypot(c.target.keypoint.absoluteCoordinate.first - p.first, c.target.keypoint.absoluteCoordinate.second - p.second) < 3;
  };
  // The two absolute limits correspond: exhaustive matching measures distances on features divided
  // by 255, the index on the features themselves, so 1 there equals 255 here. The ratio limit of
  // 0.8 has no unit and is the same for both.
  const auto exhaustive = matcher.correspondences(source, target, 1.0f, 0.8f);
  const auto rightExhaustive = std::count_if(exhaustive.begin(), exhaustive.end(), isRight);
  EXPECT_GT(rightExhaustive, 30);
  // More than 80 % must be right, written without a division: 31 of 38 passes because 310 > 304,
  // while 31 of 39 fails because 310 < 312.
  EXPECT_GT(rightExhaustive * 10, static_cast<long>(exhaustive.size()) * 8) << rightExhaustive << " of " << exhaustive.size();
  const auto indexed = matcher.indexedCorrespondences(source, target, 255.0f, 0.8f);
  const auto rightIndexed = std::count_if(indexed.begin(), indexed.end(), isRight);
  EXPECT_GT(rightIndexed, 10);
  EXPECT_GT(rightIndexed * 10, static_cast<long>(indexed.size()) * 8) << rightIndexed << " of " << indexed.size();

  // An exact similarity scores 1; the lower limit leaves room for keypoints that are slightly off
  // and for wrong matches.
  EXPECT_GT(matcher.matchGeometry(source, target, 1.0f, 0.8f), 0.5f);
}

}  // namespace
}  // namespace quintrel::testing
