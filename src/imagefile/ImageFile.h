#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quintrel {

// PNG and JPEG pictures from outside, decoded to 8-bit RGBA. Every limit is checked before
// memory is committed to it: the file's size, then the picture's size from its header.
struct ImageFile {
  static constexpr std::size_t kMaxFileBytes = 128u * 1024 * 1024;
  static constexpr int kMaxSide = 32768;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // R, G, B, A per pixel, rows top to bottom

  // The picture, or a one-line reason that starts with `name`. A picture of more than
  // `maxPixels` is refused from its header, before it is decoded.
  static std::variant<ImageFile, std::string> decode(std::span<const std::uint8_t> bytes,
                                                     const std::string& name,
                                                     std::int64_t maxPixels = kMaxPixels);
  // Reads at most kMaxFileBytes of the file (a directory, a device without end or a larger
  // file is refused) and decodes it.
  static std::variant<ImageFile, std::string> read(const std::filesystem::path& path);
};

}  // namespace quintrel
