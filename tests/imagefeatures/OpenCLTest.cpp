#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FeatureTestSupport.h"
#include "imagefeatures/DifferenceOfGaussians.h"
#include "imagefeatures/SIFT.h"

namespace quintrel::testing {
namespace {

// The OpenCL backend against the CPU one on the same pictures. Kernels round differently
// (fused multiply-adds, exp, summation order), so samples agree to a few units in the last
// place and quantised descriptor features to ±2 of 255.
class OpenCLTest : public FeatureFixture {
 protected:
  void SetUp() override {
    std::string error;
    openCL = ImageFeatureKernels::makeOpenCLDevice(error);
    if (openCL == nullptr) GTEST_SKIP() << "No OpenCL backend: " << error;
  }

  static std::vector<float> slice(Texture& texture, int s) {
    std::vector<float> samples(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()));
    texture.getSlice(s, samples.data());
    return samples;
  }

  std::unique_ptr<Device> openCL;
};

// Large enough that the first octaves span several blocks of a work-item each, with a part
// block at the right and bottom edges.
TEST_F(OpenCLTest, ScaleSpaceMatchesTheCpuPath) {
  const auto image = greyImage(203, 149, [](int x, int y) {
    return 0.5 + 0.3 * std::sin(x * 0.37) * std::cos(y * 0.23) + 0.15 * std::sin((x + 2 * y) * 0.11);
  });
  DifferenceOfGaussians::Configuration c;
  c.inputDimensions = {image.width, image.height};
  c.numberOfOctaves = 4;
  std::vector<std::unique_ptr<DifferenceOfGaussians>> spaces;
  for (Device* d : {static_cast<Device*>(device.get()), openCL.get()}) {
    auto dog = std::make_unique<DifferenceOfGaussians>(*d, c, log);
    auto input = image.makeTexture(*d);
    auto queue = d->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    dog->encodeSeedTexture(*commandBuffer, *input);
    dog->encodeOctaves(*commandBuffer);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    spaces.push_back(std::move(dog));
  }
  for (std::size_t o = 0; o < spaces[0]->octaves.size(); ++o) {
    auto& cpu = *spaces[0]->octaves[o];
    auto& gpu = *spaces[1]->octaves[o];
    for (int s = 0; s < cpu.gaussianTextures->arrayLength(); ++s) {
      const auto a = slice(*cpu.gaussianTextures, s), b = slice(*gpu.gaussianTextures, s);
      for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 2e-6f) << "octave " << o << " level slice " << s << " sample " << i;
    }
    for (int s = 0; s < cpu.differenceTextures->arrayLength(); ++s) {
      const auto a = slice(*cpu.differenceTextures, s), b = slice(*gpu.differenceTextures, s);
      for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 2e-6f) << "octave " << o << " difference " << s << " sample " << i;
    }
  }
}

TEST_F(OpenCLTest, KeypointsAndDescriptorsMatchTheCpuPath) {
  std::string error;
  const auto photo = BGRAImage::load(testDataPath("chelsea.png"), error);
  ASSERT_TRUE(photo) << error;
  const auto describe = [&](Device& d) {
    SIFT sift(d, SIFT::Configuration({photo->width, photo->height}), log);
    auto texture = photo->makeTexture(d);
    std::vector<SIFTDescriptor> all;
    for (const auto& list : sift.getDescriptors(sift.findKeypoints(*texture))) all.insert(all.end(), list.begin(), list.end());
    return all;
  };
  const auto cpu = describe(*device);
  const auto gpu = describe(*openCL);
  ASSERT_GT(cpu.size(), 200u);
  // A value on a threshold may fall either way: at most 1 % of the list may differ.
  const std::size_t allowed = cpu.size() / 100;
  EXPECT_LE(std::max(cpu.size(), gpu.size()) - std::min(cpu.size(), gpu.size()), allowed);
  std::size_t unmatched = 0, different = 0;
  for (const SIFTDescriptor& a : cpu) {
    const auto b = std::find_if(gpu.begin(), gpu.end(), [&](const SIFTDescriptor& d) {
      return d.keypoint.octave == a.keypoint.octave &&
             std::hypot(d.keypoint.absoluteCoordinate.first - a.keypoint.absoluteCoordinate.first,
                        d.keypoint.absoluteCoordinate.second - a.keypoint.absoluteCoordinate.second) < 1e-3f &&
             std::fabs(d.theta - a.theta) < 1e-3f;
    });
    if (b == gpu.end()) {
      ++unmatched;
      continue;
    }
    EXPECT_NEAR(b->keypoint.sigma, a.keypoint.sigma, 1e-3f * a.keypoint.sigma);
    int largest = 0;
    for (int k = 0; k < SIFTDescriptor::kFeatureCount; ++k) largest = std::max(largest, std::abs(a.features[k] - b->features[k]));
    different += largest > 2;
  }
  EXPECT_LE(unmatched, allowed) << "of " << cpu.size();
  EXPECT_LE(different, allowed) << "of " << cpu.size();
}

}  // namespace
}  // namespace quintrel::testing
