#pragma once

#include <memory>
#include <vector>

#include "imagefeatures/BilinearUpScaleKernel.h"
#include "imagefeatures/ConvertSRGBToGrayscaleKernel.h"
#include "imagefeatures/GaussianKernel.h"
#include "imagefeatures/GaussianSeriesKernel.h"
#include "imagefeatures/IntegralSize.h"
#include "imagefeatures/NearestNeighborDownScaleKernel.h"
#include "imagefeatures/SubtractKernel.h"
#include "imagefeatures/compute/CommandBuffer.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

class Logging;

// The SIFT scale space of one input size (Rey-Otero and Delbracio's notation): a seed image
// upsampled by 1/δ_min and blurred to σ_min, then per octave o a stack of Gaussian images
// v_{o,s} (sampling distance δ_o = δ_min·2^o, blur σ_{o,s} = (δ_o/δ_min)·σ_min·2^(s/n_spo))
// and their differences w_{o,s} = v_{o,s+1} − v_{o,s}. Everything is built once; the passes
// are encoded into the caller's command buffer.
class DifferenceOfGaussians {
 public:
  struct Configuration {
    IntegralSize inputDimensions;
    float sigmaMinimum = 0.8f;
    float deltaMinimum = 0.5f;
    float sigmaInput = 0.5f;
    int numberOfOctaves = 0;
    int numberOfScalesPerOctave = 3;
  };

  class Octave {
   public:
    Octave(Device& device, int o, float delta, IntegralSize size, int numberOfScales, std::vector<float> sigmas,
           std::shared_ptr<NearestNeighborDownScaleKernel> scaleFunction, std::shared_ptr<SubtractKernel> subtractFunction,
           Logging& logging);

    // Slice 0 of the Gaussian stack: a copy of the seed for octave 0, otherwise every second
    // sample of slice n_spo of the previous octave (whose blur is this octave's σ_{o,0}).
    void encodeFirstGaussianTexture(CommandBuffer& commandBuffer, Texture& inputTexture);
    // The blur series and the differences, after the first slice. Afterwards the Gaussian
    // stack holds v_{o,s} for s = 1 … n_spo in slice s and v_{o,n_spo+1} in slice 0 (see
    // GaussianSeriesKernel); the top level is kept only as its difference.
    void encodeScales(CommandBuffer& commandBuffer);

    int o;
    float delta;
    int numberOfScales;
    std::vector<float> sigmas;  // σ_{o,s}, s = 0 … n_spo + 2, in input pixels
    IntegralSize size;
    std::unique_ptr<Texture> gaussianTextures;  // n_spo + 1 slices
    std::unique_ptr<Texture> differenceTextures;
    std::shared_ptr<NearestNeighborDownScaleKernel> scaleFunction;
    GaussianSeriesKernel gaussianBlurFunctions;
    std::shared_ptr<SubtractKernel> subtractFunction;
  };

  DifferenceOfGaussians(Device& device, const Configuration& configuration, Logging& logging);

  // Grey conversion, upscale and seed blur of one BGRA input of exactly inputDimensions.
  void encodeSeedTexture(CommandBuffer& commandBuffer, Texture& inputTexture);
  void encodeOctaves(CommandBuffer& commandBuffer);

  // σ_seed = √(σ_min² − σ_in²)/δ_min, in seed samples.
  static float seedSigma(const Configuration& configuration);
  static IntegralSize octaveSize(IntegralSize input, float delta);

  Configuration configuration;
  std::unique_ptr<Texture> luminosityTexture;
  std::unique_ptr<Texture> scaledTexture;
  std::unique_ptr<Texture> seedTexture;  // octave 0's slice 0: the seed until that octave's series runs
  std::vector<std::unique_ptr<Octave>> octaves;
  ConvertSRGBToGrayscaleKernel colorConversionFunction;
  BilinearUpScaleKernel bilinearScaleFunction;
  GaussianKernel seedGaussianBlurFunction;
};

}  // namespace quintrel
