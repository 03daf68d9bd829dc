#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FeatureTestSupport.h"
#include "imagefeatures/DifferenceOfGaussians.h"
#include "imagefeatures/SIFT.h"
#include "imagefeatures/SIFTDescriptorKernel.h"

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
    // A machine without a platform skips; a platform that cannot build the kernels is a fault.
    if (openCL == nullptr && error.find("does not build") != std::string::npos) FAIL() << error;
    if (openCL == nullptr) GTEST_SKIP() << "No OpenCL backend: " << error;
  }

  static std::vector<float> slice(Texture& texture, int s) {
    std::vector<float> samples(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()));
    texture.getSlice(s, samples.data());
    return samples;
  }

  // The descriptor kernel on `d` for the entries, over three equal slices of a smooth, busy
  // pattern (δ = 1, 3 scales per octave).
  static std::vector<SIFTDescriptorResult> describe(Device& d, const std::vector<SIFTDescriptorInput>& inputs) {
    constexpr int kWidth = 96, kHeight = 80;
    auto stack = d.makeTexture(stackOf(kWidth, kHeight, 3));
    std::vector<float> level(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        level[static_cast<std::size_t>(y * kWidth + x)] = 0.5f + 0.2f * std::sin(0.31f * x + 0.17f * y) * std::cos(0.23f * y - 0.05f * x);
      }
    }
    for (int s = 0; s < 3; ++s) stack->replaceSlice(s, level.data());
    SIFTDescriptorKernel kernel(d);
    Buffer<SIFTDescriptorInput> input(d, inputs.size(), "input");
    Buffer<SIFTDescriptorResult> output(d, inputs.size(), "output");
    Buffer<SIFTDescriptorParameters> parameters(d, 1, "parameters");
    std::copy(inputs.begin(), inputs.end(), input.pointer());
    input.setCount(inputs.size());
    output.setCount(inputs.size());
    parameters[0] = {1.0f, 3, kWidth, kHeight};
    parameters.setCount(1);
    auto queue = d.makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    kernel.encode(*commandBuffer, *stack, input, output, parameters);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    return std::vector<SIFTDescriptorResult>(output.pointer(), output.pointer() + inputs.size());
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

// The OpenCL kernel describes a keypoint's orientations together, a few per pass over the
// patch; every entry must still match the CPU's, including past the first pass and for a
// patch that leaves the octave (mirrored gradients at the border).
TEST_F(OpenCLTest, DescriptorsOfSeveralOrientationsAndAtTheBorderMatchTheCpuPath) {
  std::vector<SIFTDescriptorInput> entries;
  for (const float theta : {0.3f, 1.2f, 2.0f, 3.1f, 4.4f, 5.7f}) entries.push_back({0, 40, 37, 1, 0.2f, theta});  // two passes
  entries.push_back({1, 60, 40, 2, 0.0f, 1.0f});                                                          // alone
  for (const float theta : {0.7f, 5.9f}) entries.push_back({2, 4, 5, 2, 0.5f, theta});                    // leaving the octave
  entries.push_back({3, 93, 77, 1, 0.4f, 2.5f});                                                          // the far corner
  const auto cpu = describe(*device, entries), gpu = describe(*openCL, entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gpu[i].valid, cpu[i].valid);
    EXPECT_EQ(gpu[i].keypoint, entries[i].keypoint);
    EXPECT_EQ(gpu[i].theta, entries[i].theta);
    int largest = 0;
    for (int k = 0; k < SIFTDescriptorResult::kFeatureCount; ++k) largest = std::max(largest, std::abs(gpu[i].features[k] - cpu[i].features[k]));
    EXPECT_LE(largest, 2);
  }
  EXPECT_EQ(cpu[0].valid, 1);
  EXPECT_EQ(cpu[7].valid, 0);
  EXPECT_EQ(cpu[9].valid, 0);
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
  // More than 200 descriptors also keep the allowance below from being zero: 201 / 100 = 2.
  ASSERT_GT(cpu.size(), 200u);
  // A value on a threshold may fall either way: at most 1 % of the list may differ.
  const std::size_t allowed = cpu.size() / 100;
  // Larger minus smaller, because the sizes are unsigned and a negative difference would wrap to a
  // huge number.
  EXPECT_LE(std::max(cpu.size(), gpu.size()) - std::min(cpu.size(), gpu.size()), allowed);
  std::size_t unmatched = 0, different = 0;
  for (const SIFTDescriptor& a : cpu) {
    // Partners are found by octave, place and angle and not by index, since one extra keypoint on
    // either side would shift all that follow.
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
    // The tolerance is relative: a sigma of 2 may be off by 0.002.
    EXPECT_NEAR(b->keypoint.sigma, a.keypoint.sigma, 1e-3f * a.keypoint.sigma);
    int largest = 0;
    for (int k = 0; k < SIFTDescriptor::kFeatureCount; ++k) largest = std::max(largest, std::abs(a.features[k] - b->features[k]));
    // The comparison adds 0 or 1, so a descriptor counts once however many of its features are
    // off.
    different += largest > 2;
  }
  EXPECT_LE(unmatched, allowed) << "of " << cpu.size();
  EXPECT_LE(different, allowed) << "of " << cpu.size();
}

}  // namespace
}  // namespace quintrel::testing
