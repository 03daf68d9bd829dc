#include "PngCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "base/AtomicFile.h"

namespace quintrel {

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::variant<BgraImage, std::string> PngCodec::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path.string() + ": cannot open file";
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return path.string() + ": empty file, not an image";
  int width = 0;
  int height = 0;
  int channels = 0;
  // Decoding is bounded by the file's own header; reject pictures no screen has.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
    return path.string() + ": not a readable image (" + stbi_failure_reason() + ")";
  }
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
    return path.string() + ": image size " + std::to_string(width) + "x" + std::to_string(height) +
           " out of range";
  }
  unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                              &channels, 4);
  if (!rgba) return path.string() + ": not a readable image (" + stbi_failure_reason() + ")";
  BgraImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
      image.at(x, y) = Bgra{p[2], p[1], p[0], p[3]};
    }
  }
  stbi_image_free(rgba);
  return image;
}

std::string PngCodec::write(const std::filesystem::path& path, const BgraImage& image) {
  if (image.empty()) return path.string() + ": nothing to write, the image is empty";
  std::vector<unsigned char> rgba(static_cast<std::size_t>(image.width()) * image.height() * 4);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Bgra p = image.at(x, y);
      unsigned char* q = rgba.data() + (static_cast<std::size_t>(y) * image.width() + x) * 4;
      q[0] = p.r;
      q[1] = p.g;
      q[2] = p.b;
      q[3] = p.a;
    }
  }
  std::string encoded;
  if (!stbi_write_png_to_func(appendBytes, &encoded, image.width(), image.height(), 4, rgba.data(),
                              image.width() * 4)) {
    return path.string() + ": PNG encoding failed";
  }
  return writeFileAtomically(path, encoded);
}

}  // namespace quintrel
