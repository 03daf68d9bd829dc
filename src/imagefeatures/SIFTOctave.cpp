#include "imagefeatures/SIFTOctave.h"

namespace quintrel {

namespace {
std::unique_ptr<Texture> makeGradientTextures(Device& device, const DifferenceOfGaussians::Octave& scale) {
  TextureDescriptor descriptor;
  descriptor.type = TextureType::type2DArray;
  descriptor.pixelFormat = PixelFormat::rg32Float;
  descriptor.width = scale.size.width;
  descriptor.height = scale.size.height;
  descriptor.arrayLength = scale.gaussianTextures->arrayLength();
  descriptor.storageMode = StorageMode::shared;
  auto texture = device.makeTexture(descriptor);
  QUINTREL_PRECONDITION(texture != nullptr, "the device could not create a texture");
  texture->setLabel("siftGradientTexture");
  return texture;
}
}  // namespace

SIFTOctave::SIFTOctave(Device& device, DifferenceOfGaussians::Octave& scale, std::shared_ptr<SIFTGradientKernel> gradientFunction)
    : scale(scale),
      gradientTextures(makeGradientTextures(device, scale)),
      device(device),
      extremaFunction(device),
      gradientFunction(std::move(gradientFunction)),
      interpolateFunction(device),
      orientationFunction(device),
      descriptorFunction(device),
      extremaOutputBuffer(device, kListCapacity, "siftExtremaOutputBuffer"),
      interpolateInputBuffer(device, kListCapacity, "siftInterpiolationInputBuffer"),
      interpolateOutputBuffer(device, kListCapacity, "siftInterpolationOutputBuffer"),
      interpolateParametersBuffer(device, 1, "siftInterpolationParametersBuffer"),
      orientationInputBuffer(device, kListCapacity, "siftOrientationInputBuffer"),
      orientationOutputBuffer(device, kListCapacity, "siftOrientationOutputBuffer"),
      orientationParametersBuffer(device, 1, "siftOrientationParametersBuffer"),
      descriptorInputBuffer(device, kListCapacity, "siftDescriptorsInputBuffer"),
      descriptorOutputBuffer(device, kListCapacity, "siftDescriptorsOutputBuffer"),
      descriptorParametersBuffer(device, 1, "siftDescriptorsParametersBuffer") {}

}  // namespace quintrel
