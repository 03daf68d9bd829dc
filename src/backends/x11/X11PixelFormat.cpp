/*
 * Turns raw X image memory into an opaque BGRA picture. The input is checked first, then each row
 * takes one of two paths: a straight copy when memory already has the right order, or assembling
 * each pixel and extracting its channels by mask. Both paths set alpha to 255.
 */
#include "backends/x11/X11PixelFormat.h"

#include <bit>
#include <cstring>

namespace quintrel {

namespace {

// A channel's value scaled to 8 bits.
std::uint8_t channel(std::uint32_t pixel, unsigned long mask) {
  // An empty mask would make max zero and the division below fail.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  const std::uint32_t max = (1u << bits) - 1;
  // Adding half of max rounds to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132, and 31 gives
  // 255.
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

std::optional<BgraImage> bgraFromXPixels(const std::uint8_t* data, int width, int height, const X11PixelFormat& f) {
  if (width <= 0 || height <= 0 || data == nullptr) return std::nullopt;
  const int bytes = f.bitsPerPixel / 8;
  if (f.bitsPerPixel != 32 && f.bitsPerPixel != 24 && f.bitsPerPixel != 16) return std::nullopt;
  if (f.bytesPerLine < width * bytes) return std::nullopt;

  BgraImage image(width, height);
  const bool littleEndianBgrx = bytes == 4 && !f.mostSignificantByteFirst && f.redMask == 0xFF0000 &&
                                f.greenMask == 0x00FF00 && f.blueMask == 0x0000FF;
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by bytesPerLine, since X may pad them. The caller must supply height times
    // that many bytes.
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.bytesPerLine);
    if (littleEndianBgrx) {
      // The usual TrueColor layout is already B G R x in memory: copy and make it opaque.
      std::uint8_t* out = image.data() + static_cast<std::size_t>(y) * width * 4;
      std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
      for (int x = 0; x < width; ++x) out[x * 4 + 3] = 255;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * bytes;
      std::uint32_t pixel = 0;
      for (int b = 0; b < bytes; ++b) {
        // Bytes 12 34 (hex) form 0x3412 with the least significant first, 0x1234 otherwise.
        const int shift = f.mostSignificantByteFirst ? (bytes - 1 - b) * 8 : b * 8;
        pixel |= static_cast<std::uint32_t>(p[b]) << shift;
      }
      image.at(x, y) = Bgra{channel(pixel, f.blueMask), channel(pixel, f.greenMask), channel(pixel, f.redMask), 255};
    }
  }
  return image;
}

}  // namespace quintrel
