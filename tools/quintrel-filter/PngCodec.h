#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "seek/BgraImage.h"

namespace quintrel {

// PNG files to and from the core's BGRA pictures.
class PngCodec {
 public:
  // The picture, or a one-line reason naming the file.
  static std::variant<BgraImage, std::string> read(const std::filesystem::path& path);
  // Written atomically; an empty string on success, otherwise a one-line reason.
  static std::string write(const std::filesystem::path& path, const BgraImage& image);
};

}  // namespace quintrel
