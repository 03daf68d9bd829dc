#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quintrel {

// One pixel, 8 bits per channel, in memory order.
struct Bgra {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  std::uint8_t a = 255;
  bool operator==(const Bgra&) const = default;
};

// A picture in device pixels, 8-bit BGRA, rows top to bottom without padding. Colour values
// are the display's (sRGB) values, alpha straight (not premultiplied).
class BgraImage {
 public:
  BgraImage() = default;
  BgraImage(int width, int height, Bgra fill = {})
      : width_(width < 0 ? 0 : width),
        height_(height < 0 ? 0 : height),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  Bgra& at(int x, int y) { return pixels_[index(x, y)]; }
  const Bgra& at(int x, int y) const { return pixels_[index(x, y)]; }

  // The bytes, B G R A per pixel, for exchange with codecs and backends.
  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }

  bool operator==(const BgraImage&) const = default;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Bgra> pixels_;
};

static_assert(sizeof(Bgra) == 4, "pixels are packed BGRA bytes");

}  // namespace quintrel
