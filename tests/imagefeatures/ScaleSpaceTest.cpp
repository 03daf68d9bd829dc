#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <tuple>

#include "FeatureTestSupport.h"
#include "imagefeatures/ConvolutionSeriesKernel.h"
#include "imagefeatures/DifferenceOfGaussians.h"
#include "imagefeatures/GaussianKernel.h"
#include "imagefeatures/GaussianSeriesKernel.h"
#include "imagefeatures/GaussianTaps.h"
#include "imagefeatures/compute/CpuTexture.h"

namespace quintrel::testing {
namespace {

class ScaleSpaceTest : public FeatureFixture {
 protected:
  // Only size and octave count vary between tests; every other setting keeps the default of the
  // configuration type, and the expected numbers below depend on those defaults.
  DifferenceOfGaussians::Configuration configuration(int width, int height, int octaves) {
    DifferenceOfGaussians::Configuration c;
    c.inputDimensions = {width, height};
    c.numberOfOctaves = octaves;
    return c;
  }

  // Builds the scale space of a textured picture and runs it.
  std::unique_ptr<DifferenceOfGaussians> run(int width, int height, int octaves) {
    auto dog = std::make_unique<DifferenceOfGaussians>(*device, configuration(width, height, octaves), log);
    // The two waves add at most 0.45 to either side of 0.5, so the picture stays within 0.05 …
    // 0.95 and is not clipped when stored as grey.
    const auto image = greyImage(width, height, [](int x, int y) {
      return 0.5 + 0.3 * std::sin(x * 0.37) * std::cos(y * 0.23) + 0.15 * std::sin((x + 2 * y) * 0.11);
    });
    auto input = image.makeTexture(*device);
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    // The seed has to be encoded before the octaves, because octave 0 starts from it.
    dog->encodeSeedTexture(*commandBuffer, *input);
    dog->encodeOctaves(*commandBuffer);
    commandBuffer->commit();
    // The wait must come before the return: callers read the textures straight away, and the
    // input, queue and command buffer are destroyed when this function ends.
    commandBuffer->waitUntilCompleted();
    return dog;
  }

  // Samples in [0, 1) without a pattern a blur could line up with.
  static std::vector<float> scrambledSamples(int count) {
    std::vector<float> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>((i * 7919) % 1000) / 1000.0f;
    return values;
  }

  // The cast is unchecked, so the device must be one that makes CpuTexture objects. The pointer
  // leads into the texture's own storage, row after row at y * width + x, and must not outlive the
  // texture.
  static const float* samples(const Texture& texture, int slice) {
    return static_cast<const CpuTexture&>(texture).floats(slice);
  }
};

// The seed doubles the input, then each octave halves the one before with integer division: width
// 25 becomes 12, 6 and 3, height 5 becomes 2. The sampling distance doubles each time from 0.5,
// whatever was rounded off.
TEST_F(ScaleSpaceTest, SizesFollowTheSamplingDistances) {
  DifferenceOfGaussians dog(*device, configuration(100, 80, 7), log);
  EXPECT_EQ(dog.seedTexture->width(), 200);
  EXPECT_EQ(dog.seedTexture->height(), 160);
  ASSERT_EQ(dog.octaves.size(), 7u);
  const struct {
    int width, height;
    float delta;
  } expected[] = {{200, 160, 0.5f}, {100, 80, 1}, {50, 40, 2}, {25, 20, 4}, {12, 10, 8}, {6, 5, 16}, {3, 2, 32}};
  for (std::size_t o = 0; o < 7; ++o) {
    const auto& octave = *dog.octaves[o];
    EXPECT_EQ(octave.size.width, expected[o].width) << "octave " << o;
    EXPECT_EQ(octave.size.height, expected[o].height) << "octave " << o;
    EXPECT_FLOAT_EQ(octave.delta, expected[o].delta);
    EXPECT_EQ(octave.gaussianTextures->arrayLength(), 4);  // levels 1 … 3 and one shared slice
    // Six levels, 0 … 5, have five neighbouring pairs, hence five differences and, below, six
    // sigmas.
    EXPECT_EQ(octave.differenceTextures->arrayLength(), 5);
    EXPECT_EQ(octave.sigmas.size(), 6u);
    // σ_{o,0} = (δ_o/δ_min)·σ_min.
    EXPECT_FLOAT_EQ(octave.sigmas[0], expected[o].delta / 0.5f * 0.8f);
  }
  EXPECT_EQ(dog.octaves[1]->gaussianTextures->label(), "gaussianTexture100x80");
  EXPECT_EQ(dog.octaves[1]->differenceTextures->label(), "differenceTexture100x80");
}

// Each step adds only the blur missing between two levels, in samples of its octave. For the
// first, with levels growing by a factor of 2^(1/3), that is 0.8 · √(2^(2/3) − 1) / 0.5 ≈ 1.226; 4
// · 1.226 = 4.9 rounds up to radius 5, and 2 · 5 + 1 gives 11 taps.
TEST_F(ScaleSpaceTest, BlurStepsAndTheirTaps) {
  EXPECT_NEAR(DifferenceOfGaussians::seedSigma(configuration(100, 80, 1)), 1.249f, 0.001f);
  DifferenceOfGaussians dog(*device, configuration(100, 80, 2), log);
  // The tap count is the first 32-bit word of the parameter buffer. For the seed, 4 · 1.249 =
  // 4.996 rounds up to 5.
  EXPECT_EQ(*static_cast<const std::uint32_t*>(dog.seedGaussianBlurFunction.convolutionX.parametersBuffer->contents()), 11u);  // radius 5
  const auto& series = dog.octaves[0]->gaussianBlurFunctions;
  ASSERT_EQ(series.count, 5);
  // ρ ≈ 1.226, 1.545, 1.947, 2.452, 3.090 samples: radii ⌈4ρ⌉. Level 4 goes to slice 0 once
  // w_0 is written; level 5 is kept only as w_4.
  const struct {
    // The order of the steps matters: step 3 overwrites slice 0, which is allowed only because
    // step 0 has already read level 0 from it. Step 4 then reads level 4 there, and its output of
    // −1 means that no blurred level is written.
    int taps, input, output;
  } expected[] = {{11, 0, 1}, {15, 1, 2}, {17, 2, 3}, {21, 3, 0}, {27, 0, -1}};
  for (std::size_t s = 0; s < 5; ++s) {
    const auto& step = series.steps[s].parameters();
    EXPECT_EQ(step.tapCount, expected[s].taps) << "step " << s;
    EXPECT_EQ(step.inputSlice, expected[s].input) << "step " << s;
    EXPECT_EQ(step.outputSlice, expected[s].output) << "step " << s;
    EXPECT_EQ(step.differenceSlice, static_cast<int>(s));
    // The sum runs over the whole 32-entry array, so stray values after the last tap would show up
    // here as well.
    EXPECT_NEAR(std::accumulate(step.taps, step.taps + 32, 0.0f), 1.0f, 1e-5f);
    EXPECT_EQ(step.taps[step.tapCount], 0.0f);  // entries beyond the count stay zero
  }
  EXPECT_TRUE(logged("GaussianKernel sigma=3.09"));
  EXPECT_TRUE(logged("GaussianKernel sigma=1.24"));
}

// For sigma 1 the radius is 4, so the centre tap has index 4. Its ratio to a neighbour is exp(1 /
// (2σ²)) = exp(0.5), which holds whatever factor normalises the sum.
TEST_F(ScaleSpaceTest, TapsAreANormalisedGaussian) {
  const auto taps = GaussianTaps::make(1.0f, log);
  ASSERT_EQ(taps.size(), 9u);
  EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(taps[4] / taps[5], std::exp(0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(taps[3], taps[5]);
  EXPECT_TRUE(logged("GaussianKernel sigma=1 radius=4 size=9"));
}

TEST_F(ScaleSpaceTest, ABlurStepLimitedToRadiusFifteen) {
  // σ = 3.75 gives radius 15 (31 taps): allowed. Just above it needs 33 taps.
  GaussianSeriesKernel fits(*device, {0.0001f, 3.75f}, {20, 20}, 1, log);
  // Blurs combine by squares, so going from 0.0001 to 3.75 takes √(3.75² − 0.0001²), practically
  // 3.75, and 4 · 3.75 is just 15. For 3.76 the product is 15.04, which rounds up to 16.
  EXPECT_EQ(fits.steps[0].parameters().tapCount, 31);
  // The threadsafe style runs the test binary again for the child process instead of continuing in
  // a bare fork, which matters if the parent already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GaussianSeriesKernel(*device, {0.0001f, 3.76f}, {20, 20}, 1, log), "radius of at most 15");
}

TEST_F(ScaleSpaceTest, BordersExtendSymmetrically) {
  // One bright sample in the first column: the mirrored sample at x = −1 is the sample itself,
  // so output(0) = w0 + w1 and output(1) = w1 + w2 (w: taps by offset).
  GaussianKernel blur(*device, 1.0f, log);
  const auto taps = GaussianTaps::make(1.0f, log);
  TextureDescriptor descriptor;
  descriptor.width = 12;
  // With a single row and only the x half encoded, nothing but the horizontal border can affect
  // the result.
  descriptor.height = 1;
  auto source = device->makeTexture(descriptor);
  auto destination = device->makeTexture(descriptor);
  std::vector<float> row(12, 0.0f);
  row[0] = 1;
  source->replaceSlice(0, row.data());
  auto queue = device->makeCommandQueue();
  auto commandBuffer = queue->makeCommandBuffer();
  blur.convolutionX.encode(*commandBuffer, *source, *destination);
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  destination->getSlice(0, row.data());
  EXPECT_NEAR(row[0], taps[4] + taps[3], 1e-6f);
  EXPECT_NEAR(row[1], taps[3] + taps[2], 1e-6f);
  // Column 4 is reached by the outermost tap alone, since the mirrored sample at −1 lies 5 away.
  // Column 5 is beyond the radius of both, so it must be exactly zero.
  EXPECT_NEAR(row[4], taps[0], 1e-6f);
  EXPECT_EQ(row[5], 0.0f);
}

// The blur along x against the direct sum over the mirrored row, for rows short enough to be
// copied whole and rows long enough to be read in place between their mirrored ends.
TEST_F(ScaleSpaceTest, ARowBlurIsTheDirectSumOverTheMirroredRow) {
  for (const auto& [sigma, width] : std::vector<std::pair<float, int>>{{1.0f, 12}, {1.0f, 16}, {1.0f, 101}, {3.0f, 49}, {3.0f, 300}}) {
    SCOPED_TRACE("sigma " + std::to_string(sigma) + ", width " + std::to_string(width));
    const auto taps = GaussianTaps::make(sigma, log);
    const int radius = static_cast<int>(taps.size()) / 2;
    TextureDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = 2;
    auto source = device->makeTexture(descriptor);
    auto destination = device->makeTexture(descriptor);
    const std::vector<float> input = scrambledSamples(2 * width);
    source->replaceSlice(0, input.data());
    ConvolutionSeriesKernel x(*device, taps, ConvolutionAxis::x, 0, 0);
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    x.encode(*commandBuffer, *source, *destination);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const float* output = samples(*destination, 0);
    for (int y = 0; y < 2; ++y) {
      for (int at = 0; at < width; ++at) {
        double expected = 0;
        for (int k = -radius; k <= radius; ++k) {
          int i = at + k;
          i = i < 0 ? -1 - i : (i >= width ? 2 * width - 1 - i : i);
          expected += taps[static_cast<std::size_t>(k + radius)] * input[static_cast<std::size_t>(y * width + i)];
        }
        ASSERT_NEAR(output[y * width + at], expected, 1e-5) << "sample " << at << " of row " << y;
      }
    }
  }
}

// The fused pass against the two separate passes, on pictures taller than one band of rows and
// with odd sizes, so band seams and the mirrored edges are both crossed: one narrower than the
// taps' reach on either side, one wider than several strips of columns.
TEST_F(ScaleSpaceTest, AFusedBlurStepEqualsItsTwoHalves) {
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{37, 203}, {1100, 150}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const auto taps = GaussianTaps::make(3.0f, log);  // radius 12
    TextureDescriptor descriptor = stackOf(width, height, 2);
    auto stack = device->makeTexture(descriptor);
    descriptor.arrayLength = 1;
    auto working = device->makeTexture(descriptor);
    auto separate = device->makeTexture(descriptor);
    auto differences = device->makeTexture(descriptor);
    const std::vector<float> input = scrambledSamples(width * height);
    stack->replaceSlice(0, input.data());

    ConvolutionSeriesKernel x(*device, taps, ConvolutionAxis::x, 0, 0);
    ConvolutionSeriesKernel y(*device, taps, ConvolutionAxis::y, 0, 0);
    ConvolutionSeriesKernel kept(*device, taps, ConvolutionAxis::both, 0, 1, 0);
    ConvolutionSeriesKernel differenceOnly(*device, taps, ConvolutionAxis::both, 0, -1, 0);
    const auto run = [&](const std::function<void(CommandBuffer&)>& encode) {
      auto queue = device->makeCommandQueue();
      auto commandBuffer = queue->makeCommandBuffer();
      encode(*commandBuffer);
      commandBuffer->commit();
      commandBuffer->waitUntilCompleted();
    };
    run([&](CommandBuffer& c) {
      x.encode(c, *stack, *working);
      y.encode(c, *working, *separate);
      kept.encode(c, *stack, *stack, differences.get());
    });
    const float* expected = samples(*separate, 0);
    const float* fused = samples(*stack, 1);
    const float* difference = samples(*differences, 0);
    for (std::size_t i = 0; i < input.size(); ++i) {
      ASSERT_EQ(fused[i], expected[i]) << "sample " << i;
      ASSERT_EQ(difference[i], expected[i] - input[i]) << "sample " << i;
    }
    // Without a kept output only the difference is written.
    const std::vector<float> untouched(input.size(), -1.0f);
    stack->replaceSlice(1, untouched.data());
    std::vector<float> zero(input.size(), 0.0f);
    differences->replaceSlice(0, zero.data());
    run([&](CommandBuffer& c) { differenceOnly.encode(c, *stack, *stack, differences.get()); });
    EXPECT_EQ(samples(*stack, 1)[100], -1.0f);
    for (std::size_t i = 0; i < input.size(); ++i) ASSERT_EQ(difference[i], expected[i] - input[i]) << "sample " << i;
  }
}

// A Gaussian blur is its horizontal pass then its vertical one, bit for bit: fused up to
// radius 15 (σ 1.25, the seed's), through its working texture beyond (σ 4, radius 16), on a
// picture taller than one band and one wider than several vectors with a part vector.
TEST_F(ScaleSpaceTest, AGaussianBlurEqualsItsTwoPasses) {
  for (const auto& [sigma, width, height] : std::vector<std::tuple<float, int, int>>{{1.25f, 37, 203}, {1.25f, 301, 150}, {4.0f, 301, 150}}) {
    SCOPED_TRACE("sigma " + std::to_string(sigma) + ", " + std::to_string(width) + " x " + std::to_string(height));
    GaussianKernel blur(*device, sigma, log);
    EXPECT_EQ(blur.fusedPass.has_value(), sigma < 3.75f);
    TextureDescriptor descriptor = stackOf(width, height, 1);
    auto source = device->makeTexture(descriptor);
    auto working = device->makeTexture(descriptor);
    auto separate = device->makeTexture(descriptor);
    auto blurred = device->makeTexture(descriptor);
    const std::vector<float> input = scrambledSamples(width * height);
    source->replaceSlice(0, input.data());
    auto queue = device->makeCommandQueue();
    auto commandBuffer = queue->makeCommandBuffer();
    blur.convolutionX.encode(*commandBuffer, *source, *working);
    blur.convolutionY.encode(*commandBuffer, *working, *separate);
    blur.encode(*commandBuffer, *source, *blurred);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const float* expected = samples(*separate, 0);
    const float* actual = samples(*blurred, 0);
    for (std::size_t i = 0; i < input.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
  }
}

TEST_F(ScaleSpaceTest, OctavesStartFromTheSeedThenFromDecimatedLevels) {
  const auto dog = run(100, 80, 4);
  // Level 0 of each octave is gone once its series has run, but v_0 = v_1 − w_0.
  const auto level0 = [](const DifferenceOfGaussians::Octave& octave, std::size_t i) {
    return samples(*octave.gaussianTextures, 1)[i] - samples(*octave.differenceTextures, 0)[i];
  };
  for (std::size_t o = 1; o < dog->octaves.size(); ++o) {
    const auto& previous = *dog->octaves[o - 1];
    const auto& octave = *dog->octaves[o];
    // Level 3 has twice the blur of level 0, which makes every second sample of it level 0 of the
    // next octave. Sample (3, 1) there comes from (6, 2) here.
    const float* source = samples(*previous.gaussianTextures, 3);
    // Counting gives one failure per octave instead of one for each sample. The small tolerance
    // covers the rounding of adding and removing w_0.
    int mismatches = 0;
    for (int y = 0; y < octave.size.height; ++y) {
      for (int x = 0; x < octave.size.width; ++x) {
        const float decimated = level0(octave, static_cast<std::size_t>(y * octave.size.width + x));
        mismatches += std::fabs(decimated - source[(2 * y) * previous.size.width + 2 * x]) > 1e-6f;
      }
    }
    EXPECT_EQ(mismatches, 0) << "octave " << o;
  }
}

TEST_F(ScaleSpaceTest, OctaveZeroStartsFromTheSeedItself) {
  DifferenceOfGaussians dog(*device, configuration(100, 80, 1), log);
  const auto image = greyImage(100, 80, [](int x, int y) { return 0.5 + 0.4 * std::sin(x * 0.3 + y * 0.2); });
  auto input = image.makeTexture(*device);
  auto queue = device->makeCommandQueue();
  // The seed gets a command buffer of its own so that it can be copied out before the octaves are
  // encoded.
  auto seedBuffer = queue->makeCommandBuffer();
  dog.encodeSeedTexture(*seedBuffer, *input);
  seedBuffer->commit();
  seedBuffer->waitUntilCompleted();
  std::vector<float> seed(200 * 160);
  dog.seedTexture->getSlice(0, seed.data());
  auto octaveBuffer = queue->makeCommandBuffer();
  dog.encodeOctaves(*octaveBuffer);
  octaveBuffer->commit();
  octaveBuffer->waitUntilCompleted();
  const auto& octave = *dog.octaves[0];
  // A stride of 13 shares no factor with the width of 200, so the samples wander over all columns.
  for (std::size_t i = 0; i < seed.size(); i += 13) {
    ASSERT_NEAR(samples(*octave.gaussianTextures, 1)[i] - samples(*octave.differenceTextures, 0)[i], seed[i], 1e-6f);
  }
  EXPECT_NE(samples(*octave.gaussianTextures, 1)[1000], seed[1000]) << "level 1 is blurred";
}

TEST_F(ScaleSpaceTest, DifferencesAreNeighbouringLevelsSubtracted) {
  const auto dog = run(100, 80, 2);
  for (const auto& octave : dog->octaves) {
    const std::size_t count = static_cast<std::size_t>(octave->size.width * octave->size.height);
    // Levels 1 … 3 in their slices, level 4 in slice 0.
    const int sliceOf[] = {-1, 1, 2, 3, 0};
    // Differences 0 and 4 are left out because levels 0 and 5 are not in any slice by now.
    for (int s = 1; s < 4; ++s) {
      const float* lower = samples(*octave->gaussianTextures, sliceOf[s]);
      const float* upper = samples(*octave->gaussianTextures, sliceOf[s + 1]);
      const float* difference = samples(*octave->differenceTextures, s);
      for (std::size_t i = 0; i < count; i += 97) ASSERT_EQ(difference[i], upper[i] - lower[i]);
    }
  }
  // Blurring keeps the mean grey level: a blur that loses energy at the borders would not.
  const auto& octave = *dog->octaves[0];
  const std::size_t count = static_cast<std::size_t>(octave.size.width * octave.size.height);
  // The start value 0.0 makes the sum run in double, so 32000 floats add up without notable
  // rounding. The last sum reads slice 0, the most blurred level still held.
  const double first = std::accumulate(samples(*octave.gaussianTextures, 1), samples(*octave.gaussianTextures, 1) + count, 0.0);
  const double last = std::accumulate(samples(*octave.gaussianTextures, 0), samples(*octave.gaussianTextures, 0) + count, 0.0);
  EXPECT_NEAR(last / first, 1.0, 0.01);
}

TEST_F(ScaleSpaceTest, GreyConversionUsesLumaWeights) {
  BGRAImage image;
  image.width = 3;
  image.height = 1;
  // Bytes are in blue, green, red, alpha order, so each pixel has one full channel and its grey
  // value is that channel's weight alone.
  image.pixels = {255, 0, 0, 255, /**/ 0, 255, 0, 255, /**/ 0, 0, 255, 255};  // blue, green, red
  auto input = image.makeTexture(*device);
  DifferenceOfGaussians dog(*device, configuration(3, 1, 1), log);
  auto queue = device->makeCommandQueue();
  auto commandBuffer = queue->makeCommandBuffer();
  dog.encodeSeedTexture(*commandBuffer, *input);
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  const float* grey = samples(*dog.luminosityTexture, 0);
  EXPECT_NEAR(grey[0], 0.0722f, 1e-5f);
  EXPECT_NEAR(grey[1], 0.7152f, 1e-5f);
  EXPECT_NEAR(grey[2], 0.2126f, 1e-5f);
  // The 2x upscale keeps the input on even samples and averages on odd ones.
  const float* scaled = samples(*dog.scaledTexture, 0);
  EXPECT_FLOAT_EQ(scaled[0], grey[0]);
  // For example 0.5 · (0.0722 + 0.7152) = 0.3937. The last odd sample has no right neighbour and
  // averages grey[2] with its own mirror image.
  EXPECT_FLOAT_EQ(scaled[1], 0.5f * (grey[0] + grey[1]));
  EXPECT_FLOAT_EQ(scaled[4], grey[2]);
  EXPECT_FLOAT_EQ(scaled[5], grey[2]);  // mirrored past the edge
}

}  // namespace
}  // namespace quintrel::testing
