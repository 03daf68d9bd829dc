#include "imagefeatures/BGRAImage.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO_WRAPPERS
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <limits>

#include "base/Precondition.h"

namespace quintrel {

std::optional<BGRAImage> BGRAImage::load(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  // Refuse pictures whose pixel count would not fit the library's 32-bit sizes.
  if (stbi_info_from_file(file, &width, &height, &channels) == 0) {
    std::fclose(file);
    error = path + " is not a readable PNG or JPEG image (" + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28)) {
    std::fclose(file);
    error = path + " has an unsupported size " + std::to_string(width) + "x" + std::to_string(height);
    return std::nullopt;
  }
  stbi_uc* rgba = stbi_load_from_file(file, &width, &height, &channels, 4);
  std::fclose(file);
  if (rgba == nullptr) {
    error = path + " is not a readable PNG or JPEG image (" + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  BGRAImage image = fromRGBA(width, height, rgba);
  stbi_image_free(rgba);
  return image;
}

BGRAImage BGRAImage::fromRGBA(int width, int height, const std::uint8_t* rgba) {
  QUINTREL_PRECONDITION(width > 0 && height > 0, "an image needs a positive size");
  BGRAImage image;
  image.width = width;
  image.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.pixels.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    image.pixels[4 * i] = rgba[4 * i + 2];
    image.pixels[4 * i + 1] = rgba[4 * i + 1];
    image.pixels[4 * i + 2] = rgba[4 * i];
    image.pixels[4 * i + 3] = rgba[4 * i + 3];
  }
  return image;
}

std::unique_ptr<Texture> BGRAImage::makeTexture(Device& device) const {
  QUINTREL_PRECONDITION(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                        "image pixels do not match its size");
  TextureDescriptor descriptor;
  descriptor.type = TextureType::type2D;
  descriptor.pixelFormat = PixelFormat::bgra8Unorm;
  descriptor.width = width;
  descriptor.height = height;
  auto texture = device.makeTexture(descriptor);
  texture->setLabel("inputTexture");
  texture->replaceSlice(0, pixels.data());
  return texture;
}

}  // namespace quintrel
