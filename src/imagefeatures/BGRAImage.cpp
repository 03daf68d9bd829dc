/*
 * Turns a decoded RGBA file or raw RGBA samples into a BGRA picture in host memory, and uploads
 * such a picture to a texture. A file that cannot be decoded is an ordinary failure reported
 * through `error`, while a bad size stops at a precondition.
 */
#include "imagefeatures/BGRAImage.h"


#include "base/Precondition.h"
#include "imagefile/ImageFile.h"

namespace quintrel {

std::optional<BGRAImage> BGRAImage::load(const std::string& path, std::string& error) {
  auto decoded = ImageFile::read(path);
  if (auto* problem = std::get_if<std::string>(&decoded)) {
    error = std::move(*problem);
    return std::nullopt;
  }
  const auto& file = std::get<ImageFile>(decoded);
  return fromRGBA(file.width, file.height, file.rgba.data());
}

BGRAImage BGRAImage::fromRGBA(int width, int height, const std::uint8_t* rgba) {
  QUINTREL_PRECONDITION(width > 0 && height > 0, "an image needs a positive size");
  BGRAImage image;
  image.width = width;
  image.height = height;
  // Widened before multiplying, so a large picture does not overflow int.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.pixels.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    // Red and blue change places, green and alpha stay: 10, 20, 30, 40 becomes 30, 20, 10, 40.
    image.pixels[4 * i] = rgba[4 * i + 2];
    image.pixels[4 * i + 1] = rgba[4 * i + 1];
    image.pixels[4 * i + 2] = rgba[4 * i];
    image.pixels[4 * i + 3] = rgba[4 * i + 3];
  }
  return image;
}

std::unique_ptr<Texture> BGRAImage::makeTexture(Device& device) const {
  // The fields are public and can be changed apart, so the size is checked before the upload reads
  // the pixels.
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
