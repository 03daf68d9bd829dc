#include "imagefeatures/SIFT.h"

#include <cmath>
#include <algorithm>
#include <string>
#include <tuple>

#include "base/Precondition.h"
#include "logging/Logging.h"

namespace quintrel {

namespace {

// Runs inside the constructor's initialiser list, so an undersized input stops before the scale
// space is built. deltaMinimum 0.5 gives the first octave twice the input's resolution;
// minimumInputSide assumes the same 0.5, so the two must change together.
DifferenceOfGaussians::Configuration scaleSpaceConfiguration(const SIFT::Configuration& c) {
  const int minimum = SIFT::Configuration::minimumInputSide(c.numberOfOctaves);
  QUINTREL_PRECONDITION(c.inputSize.width >= minimum && c.inputSize.height >= minimum,
                        "the input is too small for the number of octaves");
  DifferenceOfGaussians::Configuration dog;
  dog.inputDimensions = c.inputSize;
  dog.sigmaMinimum = 0.8f;
  dog.deltaMinimum = 0.5f;
  dog.sigmaInput = 0.5f;
  dog.numberOfOctaves = c.numberOfOctaves;
  dog.numberOfScalesPerOctave = 3;
  return dog;
}

// Drops the fraction towards zero, so 12.9 becomes 12. The check comes first because casting NaN,
// infinity or a value beyond the 32-bit range is undefined behaviour in C++.
std::int32_t truncatedCoordinate(float value) {
  QUINTREL_PRECONDITION(std::isfinite(value) && std::fabs(value) < 2147483520.0f, "coordinate does not fit 32 bits");
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Solves size / δ ≥ 3 for the last octave. With 5 octaves δ is 0.5·2^4 = 8, so the side must be at
// least 24, and 24 / 8 leaves exactly 3 samples. Rounding up matters for a single octave, where
// 1.5 becomes 2.
int SIFT::Configuration::minimumInputSide(int numberOfOctaves) {
  // Octave o has δ_o = 0.5·2^o; its size is the input size / δ_o, truncated.
  return static_cast<int>(std::ceil(3.0 * 0.5 * std::exp2(numberOfOctaves - 1)));
}

SIFT::SIFT(Device& device, const Configuration& configuration, Logging& logging)
    : configuration(configuration),
      dog(device, scaleSpaceConfiguration(configuration), logging),
      device(device),
      commandQueue(device.makeCommandQueue()),
      logging_(logging) {
  // octaves[o] is built on dog.octaves[o]. Keypoints store scale.o and orientationWindowFits uses
  // it as an index into this vector, so the order must stay the same.
  for (auto& octave : dog.octaves) octaves.push_back(std::make_unique<SIFTOctave>(device, *octave));
}

SIFT::KeypointsPerOctave SIFT::findKeypoints(Texture& inputTexture) {
  PerformanceIntervals::Scope interval(performanceIntervals, "findKeypoints");
  QUINTREL_PRECONDITION(inputTexture.width() == configuration.inputSize.width &&
                            inputTexture.height() == configuration.inputSize.height,
                        "the input texture must have exactly the configured size");
  QUINTREL_PRECONDITION(inputTexture.pixelFormat() == PixelFormat::bgra8Unorm, "the input texture must be 8-bit BGRA");
  {
    auto commandBuffer = commandQueue->makeCommandBuffer();
    commandBuffer->setLabel("siftKeypointsCommandBuffer");
    dog.encodeSeedTexture(*commandBuffer, inputTexture);
    dog.encodeOctaves(*commandBuffer);
    for (auto& octave : octaves) {
      // No gradient pass: the orientation and descriptor kernels difference the few Gaussian
      // samples around each keypoint, which costs less than a gradient stack of every level
      // (twice the size of the Gaussian stack) written and read back.
      octave->extremaFunction.encode(*commandBuffer, *octave->scale.differenceTextures, octave->extremaOutputBuffer);
    }
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
  }

  {
    PerformanceIntervals::Scope readInterval(performanceIntervals, "getKeypointsFromOctaves");
    std::size_t total = 0;
    for (auto& octave : octaves) {
      const std::int32_t n = octave->extremaFunction.indexBuffer[0];
      octave->extremaFunction.indexBuffer[0] = 0;
      QUINTREL_PRECONDITION(n >= 0 && static_cast<std::size_t>(n) <= SIFTOctave::kListCapacity, "extremum counter out of range");
      octave->extremaOutputBuffer.setCount(static_cast<std::size_t>(n));
      // Scan order (slice, row, column), whatever order the device appended in, so every
      // backend refines and describes the same list in the same order.
      SIFTExtremaResult* extrema = octave->extremaOutputBuffer.pointer();
      std::sort(extrema, extrema + n, [](const SIFTExtremaResult& a, const SIFTExtremaResult& b) {
        return std::tie(a.scale, a.y, a.x) < std::tie(b.scale, b.y, b.x);
      });
      if (static_cast<std::size_t>(n) == SIFTOctave::kListCapacity) {
        logging_.warning("getKeypointsFromOctaves: octave " + std::to_string(octave->scale.o) + " has more than " +
                         std::to_string(SIFTOctave::kListCapacity) + " extrema; the rest are dropped");
      }
      total += static_cast<std::size_t>(n);
    }
    logging_.info("getKeypointsFromOctaves: Found " + std::to_string(total) + " keypoints");
  }

  PerformanceIntervals::Scope interpolateInterval(performanceIntervals, "interpolateKeypoints");
  // Every octave's refinement in one command buffer: a round trip to the device per octave
  // costs more than the small octaves' work.
  auto commandBuffer = commandQueue->makeCommandBuffer();
  commandBuffer->setLabel("siftInterpolationCommandBuffer");
  for (std::size_t o = 0; o < octaves.size(); ++o) encodeInterpolation(o, *commandBuffer);
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  KeypointsPerOctave keypoints;
  for (std::size_t o = 0; o < octaves.size(); ++o) keypoints.push_back(interpolatedKeypoints(o));
  return keypoints;
}

void SIFT::encodeInterpolation(std::size_t o, CommandBuffer& commandBuffer) {
  SIFTOctave& octave = *octaves[o];
  const std::size_t n = octave.extremaOutputBuffer.count;
  octave.interpolateOutputBuffer.setCount(n);
  if (n == 0) return;
  const auto& scale = octave.scale;
  for (std::size_t i = 0; i < n; ++i) {
    const SIFTExtremaResult& extremum = octave.extremaOutputBuffer[i];
    octave.interpolateInputBuffer[i] = {extremum.x, extremum.y, extremum.scale};
  }
  octave.interpolateInputBuffer.setCount(n);
  octave.interpolateParametersBuffer[0] = {configuration.differenceOfGaussiansThreshold,
                                           configuration.maximumInterpolationIterations,
                                           0.6f,
                                           scale.size.width,
                                           scale.size.height,
                                           scale.delta,
                                           configuration.edgeThreshold,
                                           scale.numberOfScales};
  octave.interpolateParametersBuffer.setCount(1);
  octave.interpolateFunction.encode(commandBuffer, *scale.differenceTextures, octave.interpolateInputBuffer,
                                    octave.interpolateOutputBuffer, octave.interpolateParametersBuffer);
}

std::vector<SIFTKeypoint> SIFT::interpolatedKeypoints(std::size_t o) const {
  const SIFTOctave& octave = *octaves[o];
  const auto& scale = octave.scale;
  std::vector<SIFTKeypoint> keypoints;
  for (std::size_t i = 0; i < octave.interpolateOutputBuffer.count; ++i) {
    const SIFTInterpolateOutputKeypoint& result = octave.interpolateOutputBuffer[i];
    if (result.converged == 0) continue;
    QUINTREL_PRECONDITION(result.scale >= 0 && result.scale < static_cast<int>(scale.sigmas.size()), "keypoint scale out of range");
    SIFTKeypoint keypoint;
    keypoint.octave = scale.o;
    keypoint.scale = result.scale;
    keypoint.subScale = result.subScale;
    keypoint.scaledCoordinate = {result.relativeX, result.relativeY};
    keypoint.absoluteCoordinate = {result.absoluteX, result.absoluteY};
    keypoint.normalizedCoordinate = {static_cast<float>(result.relativeX) / static_cast<float>(scale.size.width),
                                     static_cast<float>(result.relativeY) / static_cast<float>(scale.size.height)};
    keypoint.sigma = scale.sigmas[static_cast<std::size_t>(result.scale)] *
                     std::exp2(result.subScale / static_cast<float>(scale.numberOfScales));
    keypoint.value = result.value;
    keypoints.push_back(keypoint);
  }
  return keypoints;
}

// Works in the samples of the keypoint's octave, so the input-pixel coordinates and sigma are
// divided by delta first. With λ 1.5, sigma 1.6 and delta 1, r is ⌈7.2⌉ = 8: x = 10 passes on the
// left because 10 − 8 = 2, while x = 8 fails with 0.
bool SIFT::orientationWindowFits(const SIFTKeypoint& keypoint) const {
  QUINTREL_PRECONDITION(keypoint.octave >= 0 && static_cast<std::size_t>(keypoint.octave) < octaves.size(), "keypoint octave out of range");
  const auto& scale = octaves[static_cast<std::size_t>(keypoint.octave)]->scale;
  const float delta = scale.delta;
  // r = ⌈3λ_ori·σ/δ⌉ samples: the orientation window's half-width.
  const float r = std::ceil(3 * configuration.lambdaOrientation * keypoint.sigma / delta);
  const float x = keypoint.absoluteCoordinate.first / delta;
  const float y = keypoint.absoluteCoordinate.second / delta;
  // The last index is width − 1, so width − 2 leaves one sample beyond the window, as the lower
  // bound of 1 does. For width 100 and r = 8, x = 90 just fits and x = 91 does not.
  return std::floor(x - r) >= 1 && std::ceil(x + r) <= static_cast<float>(scale.size.width - 2) && std::floor(y - r) >= 1 &&
         std::ceil(y + r) <= static_cast<float>(scale.size.height - 2);
}

void SIFT::encodeOrientations(std::size_t o, const std::vector<SIFTKeypoint>& keypoints, CommandBuffer& commandBuffer) {
  SIFTOctave& octave = *octaves[o];
  std::size_t n = 0;
  for (std::size_t i = 0; i < keypoints.size(); ++i) {
    const SIFTKeypoint& keypoint = keypoints[i];
    if (!orientationWindowFits(keypoint)) continue;
    octave.orientationInputBuffer[n++] = {static_cast<std::int32_t>(i), truncatedCoordinate(keypoint.absoluteCoordinate.first),
                                          truncatedCoordinate(keypoint.absoluteCoordinate.second), keypoint.scale, keypoint.sigma};
  }
  octave.orientationOutputBuffer.setCount(n);
  if (n == 0) return;
  octave.orientationInputBuffer.setCount(n);
  octave.orientationParametersBuffer[0] = {octave.scale.delta, configuration.lambdaOrientation, configuration.orientationThreshold};
  octave.orientationParametersBuffer.setCount(1);
  octave.orientationFunction.encode(commandBuffer, *octave.scale.gaussianTextures, octave.orientationInputBuffer,
                                    octave.orientationOutputBuffer, octave.orientationParametersBuffer);
}

std::vector<SIFTKeypointOrientations> SIFT::orientedKeypoints(std::size_t o, const std::vector<SIFTKeypoint>& keypoints) const {
  const SIFTOctave& octave = *octaves[o];
  const std::size_t n = octave.orientationOutputBuffer.count;
  std::vector<SIFTKeypointOrientations> result;
  result.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const SIFTOrientationResult& entry = octave.orientationOutputBuffer[i];
    QUINTREL_PRECONDITION(entry.keypoint >= 0 && static_cast<std::size_t>(entry.keypoint) < keypoints.size(),
                          "orientation result names a keypoint outside the list");
    QUINTREL_PRECONDITION(entry.count >= 0 && entry.count <= SIFTOrientationResult::kMaximumOrientations,
                          "orientation count out of range");
    result.push_back({keypoints[static_cast<std::size_t>(entry.keypoint)],
                      std::vector<float>(entry.orientations, entry.orientations + entry.count)});
  }
  return result;
}

SIFT::DescriptorsPerOctave SIFT::descriptors(const std::vector<std::vector<SIFTKeypointOrientations>>& keypoints) {
  // One entry per keypoint and orientation, per octave.
  std::vector<std::vector<SIFTDescriptorInput>> inputs(octaves.size());
  std::size_t longest = 0;
  for (std::size_t o = 0; o < octaves.size(); ++o) {
    for (std::size_t i = 0; i < keypoints[o].size(); ++i) {
      const SIFTKeypoint& keypoint = keypoints[o][i].keypoint;
      for (const float theta : keypoints[o][i].orientations) {
        inputs[o].push_back({static_cast<std::int32_t>(i), truncatedCoordinate(keypoint.absoluteCoordinate.first),
                             truncatedCoordinate(keypoint.absoluteCoordinate.second), keypoint.scale, keypoint.subScale, theta});
      }
    }
    longest = std::max(longest, inputs[o].size());
    SIFTOctave& octave = *octaves[o];
    octave.descriptorParametersBuffer[0] = {octave.scale.delta, octave.scale.numberOfScales, octave.scale.size.width,
                                            octave.scale.size.height};
    octave.descriptorParametersBuffer.setCount(1);
  }
  DescriptorsPerOctave result(octaves.size());
  for (std::size_t o = 0; o < octaves.size(); ++o) result[o].reserve(inputs[o].size());
  // Keypoints with several orientations can need more entries than one list holds; run the
  // lists in batches rather than lose descriptors, every octave's batch in one command buffer.
  for (std::size_t begin = 0; begin < longest; begin += SIFTOctave::kListCapacity) {
    auto commandBuffer = commandQueue->makeCommandBuffer();
    commandBuffer->setLabel("siftDescriptorsCommandBuffer");
    for (std::size_t o = 0; o < octaves.size(); ++o) {
      SIFTOctave& octave = *octaves[o];
      const std::size_t n = begin < inputs[o].size() ? std::min(SIFTOctave::kListCapacity, inputs[o].size() - begin) : 0;
      octave.descriptorOutputBuffer.setCount(n);
      if (n == 0) continue;
      std::copy(inputs[o].begin() + static_cast<std::ptrdiff_t>(begin), inputs[o].begin() + static_cast<std::ptrdiff_t>(begin + n),
                octave.descriptorInputBuffer.pointer());
      octave.descriptorInputBuffer.setCount(n);
      octave.descriptorFunction.encode(*commandBuffer, *octave.scale.gaussianTextures, octave.descriptorInputBuffer,
                                       octave.descriptorOutputBuffer, octave.descriptorParametersBuffer);
    }
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    for (std::size_t o = 0; o < octaves.size(); ++o) {
      const SIFTOctave& octave = *octaves[o];
      for (std::size_t i = 0; i < octave.descriptorOutputBuffer.count; ++i) {
        const SIFTDescriptorResult& entry = octave.descriptorOutputBuffer[i];
        QUINTREL_PRECONDITION(entry.keypoint >= 0 && static_cast<std::size_t>(entry.keypoint) < keypoints[o].size(),
                              "descriptor result names a keypoint outside the list");
        result[o].emplace_back(keypoints[o][static_cast<std::size_t>(entry.keypoint)].keypoint, entry.theta,
                               IntVector(std::vector<int>(entry.features, entry.features + SIFTDescriptorResult::kFeatureCount)));
      }
    }
  }
  return result;
}

SIFT::DescriptorsPerOctave SIFT::getDescriptors(const KeypointsPerOctave& keypoints) {
  QUINTREL_PRECONDITION(keypoints.size() == octaves.size(), "one keypoint list per octave");
  std::vector<std::vector<SIFTKeypointOrientations>> oriented;
  {
    PerformanceIntervals::Scope interval(performanceIntervals, "getDescriptors(orientations)");
    auto commandBuffer = commandQueue->makeCommandBuffer();
    commandBuffer->setLabel("siftOrientationCommandBuffer");
    for (std::size_t o = 0; o < octaves.size(); ++o) encodeOrientations(o, keypoints[o], *commandBuffer);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    for (std::size_t o = 0; o < octaves.size(); ++o) oriented.push_back(orientedKeypoints(o, keypoints[o]));
  }
  PerformanceIntervals::Scope interval(performanceIntervals, "getDescriptors(descriptors)");
  DescriptorsPerOctave result = descriptors(oriented);
  logDescriptorCount(result);
  return result;
}

SIFT::DescriptorsPerOctave SIFT::getDescriptorsNoOrientation(const KeypointsPerOctave& keypoints) {
  QUINTREL_PRECONDITION(keypoints.size() == octaves.size(), "one keypoint list per octave");
  PerformanceIntervals::Scope interval(performanceIntervals, "getDescriptorsNoOrientation(descriptors)");
  std::vector<std::vector<SIFTKeypointOrientations>> upright(octaves.size());
  for (std::size_t o = 0; o < octaves.size(); ++o) {
    for (const SIFTKeypoint& keypoint : keypoints[o]) {
      if (orientationWindowFits(keypoint)) upright[o].push_back({keypoint, {0.0f}});
    }
  }
  DescriptorsPerOctave result = descriptors(upright);
  logDescriptorCount(result);
  return result;
}

void SIFT::logDescriptorCount(const DescriptorsPerOctave& descriptors) {
  std::size_t total = 0;
  for (const auto& list : descriptors) total += list.size();
  logging_.info("getDescriptors: " + std::to_string(total) + " descriptors");
}

}  // namespace quintrel
