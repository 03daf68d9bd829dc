#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imagefeatures/compute/Device.h"

namespace quintrel {

// An 8-bit BGRA picture in host memory, the library's input format.
struct BGRAImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // B, G, R, A per pixel, rows top to bottom

  // Reads a PNG or JPEG file; on failure answers nothing and sets `error` to a one-line reason.
  static std::optional<BGRAImage> load(const std::string& path, std::string& error);
  // From tightly packed 8-bit RGBA samples.
  static BGRAImage fromRGBA(int width, int height, const std::uint8_t* rgba);

  // A shared 2D texture holding the picture.
  std::unique_ptr<Texture> makeTexture(Device& device) const;
};

}  // namespace quintrel
