/*
 * Translates between the RGBA byte order of image files and the BGRA pictures the filters work on.
 * Reading decodes the file and swaps channels; writing swaps them back, encodes the PNG in memory
 * and only then writes the file, so a failed encoding leaves the target untouched.
 */
#include "PngCodec.h"

#include <stb_image_write.h>

#include <vector>

#include "base/AtomicFile.h"
#include "imagefile/ImageFile.h"

namespace quintrel {

namespace {

// The encoder's output callback; it appends, so the result is right however many pieces the data
// comes in.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::variant<BgraImage, std::string> PngCodec::read(const std::filesystem::path& path) {
  auto decoded = ImageFile::read(path);
  if (auto* problem = std::get_if<std::string>(&decoded)) return std::move(*problem);
  const auto& file = std::get<ImageFile>(decoded);
  BgraImage image(file.width, file.height);
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint8_t* p = file.rgba.data() + (static_cast<std::size_t>(y) * file.width + x) * 4;
      // Red and blue change places: file bytes 10, 20, 30, 255 become Bgra{30, 20, 10, 255}.
      image.at(x, y) = Bgra{p[2], p[1], p[0], p[3]};
    }
  }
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
  // The last argument is the length of a row in bytes; rows are packed without padding.
  if (!stbi_write_png_to_func(appendBytes, &encoded, image.width(), image.height(), 4, rgba.data(),
                              image.width() * 4)) {
    return path.string() + ": PNG encoding failed";
  }
  return writeFileAtomically(path, encoded);
}

}  // namespace quintrel
