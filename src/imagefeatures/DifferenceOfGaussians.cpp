#include "imagefeatures/DifferenceOfGaussians.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/Precondition.h"

namespace quintrel {

namespace {

std::unique_ptr<Texture> makeTexture(Device& device, TextureType type, PixelFormat format, IntegralSize size,
                                     int arrayLength, const std::string& label) {
  TextureDescriptor descriptor;
  descriptor.type = type;
  descriptor.pixelFormat = format;
  descriptor.width = size.width;
  descriptor.height = size.height;
  descriptor.arrayLength = arrayLength;
  descriptor.storageMode = StorageMode::shared;
  auto texture = device.makeTexture(descriptor);
  QUINTREL_PRECONDITION(texture != nullptr, "the device could not create a texture");
  texture->setLabel(label);
  return texture;
}

std::string sizeSuffix(IntegralSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Blur levels of octave o in input pixels.
std::vector<float> octaveSigmas(const DifferenceOfGaussians::Configuration& c, float delta) {
  // With deltaMinimum 0.5, sigmaMinimum 0.8 and 3 scales, octave 0 runs from 0.8 at s = 0 through
  // 1.6 at s = 3 to about 2.54 at s = 5. The next octave, with delta 1, starts at 1.6, the level
  // of slice 3, which is why that slice can seed it.
  std::vector<float> sigmas;
  for (int s = 0; s < c.numberOfScalesPerOctave + 3; ++s) {
    sigmas.push_back(delta / c.deltaMinimum * c.sigmaMinimum *
                     std::exp2(static_cast<float>(s) / static_cast<float>(c.numberOfScalesPerOctave)));
  }
  return sigmas;
}

std::vector<float> inSamples(std::vector<float> sigmas, float delta) {
  // Dividing by the pixel spacing makes the levels equal in all octaves: 0.8 / 0.5 and 1.6 / 1 are
  // both 1.6 samples.
  for (float& sigma : sigmas) sigma /= delta;
  return sigmas;
}

}  // namespace

// Sizes are cut down, not rounded: an input width of 101 gives 202 at delta 0.5 and 50 at delta 2.
IntegralSize DifferenceOfGaussians::octaveSize(IntegralSize input, float delta) {
  const float width = static_cast<float>(input.width) / delta;
  const float height = static_cast<float>(input.height) / delta;
  // As a float the largest int rounds up to 2147483648, so the comparison must be strict for the
  // casts below to stay in range.
  QUINTREL_PRECONDITION(width < static_cast<float>(std::numeric_limits<int>::max()) &&
                            height < static_cast<float>(std::numeric_limits<int>::max()),
                        "scale-space size does not fit an integer");
  return {static_cast<int>(width), static_cast<int>(height)};
}

float DifferenceOfGaussians::seedSigma(const Configuration& c) {
  // Variances of successive Gaussian blurs add up, so this is the blur still missing from the
  // input, in seed samples. For sigmaMinimum 0.8, sigmaInput 0.5 and deltaMinimum 0.5 it is
  // sqrt(0.64 − 0.25) / 0.5, about 1.25.
  return std::sqrt(c.sigmaMinimum * c.sigmaMinimum - c.sigmaInput * c.sigmaInput) / c.deltaMinimum;
}

DifferenceOfGaussians::Octave::Octave(Device& device, int o, float delta, IntegralSize size, int numberOfScales,
                                      std::vector<float> sigmas, std::shared_ptr<NearestNeighborDownScaleKernel> scaleFunction,
                                      std::shared_ptr<SubtractKernel> subtractFunction, Logging& logging)
    : o(o),
      delta(delta),
      numberOfScales(numberOfScales),
      sigmas(sigmas),
      size(size),
      gaussianTextures(makeTexture(device, TextureType::type2DArray, PixelFormat::r32Float, size,
                                   GaussianSeriesKernel::stackLength(numberOfScales + 2), "gaussianTexture" + sizeSuffix(size))),
      differenceTextures(makeTexture(device, TextureType::type2DArray, PixelFormat::r32Float, size, numberOfScales + 2,
                                     "differenceTexture" + sizeSuffix(size))),
      scaleFunction(std::move(scaleFunction)),
      // The steps ρ_s are measured in samples of this octave.
      gaussianBlurFunctions(device, inSamples(sigmas, delta), size, GaussianSeriesKernel::stackLength(numberOfScales + 2),
                            logging),
      subtractFunction(std::move(subtractFunction)) {
  // One level more than there are differences: 3 scales need 6 levels for 5 difference slices.
  // `this->` picks the member over the parameter of the same name.
  QUINTREL_PRECONDITION(static_cast<int>(this->sigmas.size()) == numberOfScales + 3, "an octave needs n_spo + 3 blur levels");
}

void DifferenceOfGaussians::Octave::encodeFirstGaussianTexture(CommandBuffer& commandBuffer, Texture& inputTexture) {
  if (o == 0) {
    QUINTREL_PRECONDITION(inputTexture.type() == TextureType::type2D && inputTexture.width() == size.width &&
                              inputTexture.height() == size.height,
                          "octave 0 starts from a seed of exactly its size");
    commandBuffer.copyTexture(inputTexture, 0, *gaussianTextures, 0);
  } else {
    // Here the input is the previous octave's whole Gaussian stack. Its slice numberOfScales has
    // twice the blur of its slice 0, exactly the first level of this octave, whose spacing is
    // doubled.
    scaleFunction->encode(commandBuffer, inputTexture, numberOfScales, *gaussianTextures, 0);
  }
}

void DifferenceOfGaussians::Octave::encodeScales(CommandBuffer& commandBuffer) {
  // Each blur step writes w_{s−1} = v_s − v_{s−1} as it produces v_s, so the differences need
  // no pass (and no second read of the stack) of their own; the subtraction kernel remains for
  // callers that have a whole Gaussian stack.
  gaussianBlurFunctions.encode(commandBuffer, *gaussianTextures, *differenceTextures);
}

DifferenceOfGaussians::DifferenceOfGaussians(Device& device, const Configuration& configuration, Logging& logging)
    : configuration(configuration),
      colorConversionFunction(device),
      bilinearScaleFunction(device),
      seedGaussianBlurFunction(device, seedSigma(configuration), logging) {
  const auto& c = configuration;
  QUINTREL_PRECONDITION(c.inputDimensions.width > 0 && c.inputDimensions.height > 0, "the input needs a positive size");
  QUINTREL_PRECONDITION(c.numberOfOctaves >= 1 && c.numberOfOctaves <= 30, "number of octaves out of range");
  QUINTREL_PRECONDITION(c.numberOfScalesPerOctave >= 1, "an octave needs at least one scale");
  QUINTREL_PRECONDITION(c.deltaMinimum > 0 && c.deltaMinimum < 1, "the seed must be an upsampling");
  QUINTREL_PRECONDITION(c.sigmaMinimum > c.sigmaInput && c.sigmaInput >= 0, "σ_min must exceed the input blur");
  const IntegralSize seedSize = octaveSize(c.inputDimensions, c.deltaMinimum);
  const float lastDelta = c.deltaMinimum * std::exp2(static_cast<float>(c.numberOfOctaves - 1));
  const IntegralSize lastSize = octaveSize(c.inputDimensions, lastDelta);
  QUINTREL_PRECONDITION(lastSize.width >= 1 && lastSize.height >= 1, "the input is too small for the number of octaves");

  luminosityTexture = makeTexture(device, TextureType::type2D, PixelFormat::r32Float, c.inputDimensions, 1, "luminosityTexture");

  auto scaleFunction = std::make_shared<NearestNeighborDownScaleKernel>(device);
  auto subtractFunction = std::make_shared<SubtractKernel>(device);
  for (int o = 0; o < c.numberOfOctaves; ++o) {
    const float delta = c.deltaMinimum * std::exp2(static_cast<float>(o));
    octaves.push_back(std::make_unique<Octave>(device, o, delta, octaveSize(c.inputDimensions, delta),
                                               c.numberOfScalesPerOctave, octaveSigmas(c, delta), scaleFunction,
                                               subtractFunction, logging));
  }
  // Octave 0 has the seed's size. The seed is a view of its first Gaussian slice, so the copy
  // that starts the octave is already made, and the upscaled input lives in its last difference
  // slice, idle until the octave's last blur step; two full-resolution textures fewer (66 MB
  // for a 1920 x 1080 input). scaledTexture therefore holds the upscaled input only until the
  // octaves are encoded.
  Octave& first = *octaves.front();
  QUINTREL_PRECONDITION(first.size.width == seedSize.width && first.size.height == seedSize.height,
                        "octave 0 has the seed's size");
  seedTexture = first.gaussianTextures->makeTextureView(0);
  seedTexture->setLabel("seedTexture");
  scaledTexture = first.differenceTextures->makeTextureView(first.differenceTextures->arrayLength() - 1);
  scaledTexture->setLabel("scaledTexture");
}

void DifferenceOfGaussians::encodeSeedTexture(CommandBuffer& commandBuffer, Texture& inputTexture) {
  QUINTREL_PRECONDITION(inputTexture.width() == configuration.inputDimensions.width &&
                            inputTexture.height() == configuration.inputDimensions.height,
                        "the input texture must have exactly the configured size");
  QUINTREL_PRECONDITION(inputTexture.pixelFormat() == PixelFormat::bgra8Unorm, "the input texture must be 8-bit BGRA");
  colorConversionFunction.encode(commandBuffer, inputTexture, *luminosityTexture);
  bilinearScaleFunction.encode(commandBuffer, *luminosityTexture, *scaledTexture);
  seedGaussianBlurFunction.encode(commandBuffer, *scaledTexture, *seedTexture);
}

void DifferenceOfGaussians::encodeOctaves(CommandBuffer& commandBuffer) {
  // Expects encodeSeedTexture() to have been encoded earlier, as this is where the seed is first
  // read.
  Texture* input = seedTexture.get();
  for (auto& octave : octaves) {
    octave->encodeFirstGaussianTexture(commandBuffer, *input);
    octave->encodeScales(commandBuffer);
    // Set only after encodeScales(), because the next octave downscales a slice which those blur
    // steps produce.
    input = octave->gaussianTextures.get();
  }
}

}  // namespace quintrel
