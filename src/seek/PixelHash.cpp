/*
 * Folds the bytes of a rectangle into 64 bits, walking it row by row so that pixels left and right
 * of it stay out of the hash. Blocks of 32 bytes feed four lanes, the rest of a row feeds a
 * separate tail, and both carry on from row to row. The lanes and the tail are joined at the end
 * and mixed once more.
 */
#include "seek/PixelHash.h"

#include <cstring>

namespace quintrel {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;

// s has to stay within 1 to 63, since a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t v, int s) { return (v << s) | (v >> (64 - s)); }

// One accumulator round of xxHash64: four of them run side by side.
std::uint64_t round(std::uint64_t acc, std::uint64_t word) { return rotl(acc + word * kPrime2, 31) * kPrime1; }

std::uint64_t finish(std::uint64_t h) {
  // Multiplying carries changes upwards only; the shifts bring the high bits back down.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime1;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::uint64_t pixelHash(const BgraImage& image, const Rect& pixels) {
  const int left = static_cast<int>(pixels.minX());
  const int top = static_cast<int>(pixels.minY());
  const int width = static_cast<int>(pixels.width());
  const int height = static_cast<int>(pixels.height());
  std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  // The size seeds the tail, so 2 x 8 and 4 x 4 pixels with the same bytes in a row start
  // differently.
  std::uint64_t tail = static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
  // For example 11 pixels are 44 bytes: one block of 32, one word of 8 and one last pixel of 4.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Bgra);
  for (int y = top; y < top + height; ++y) {
    const std::uint8_t* row = image.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) +
                                              static_cast<std::size_t>(left)) * sizeof(Bgra);
    std::size_t i = 0;
    for (; i + 32 <= rowBytes; i += 32) {
      std::uint64_t words[4];
      // Copied, not cast: a row may start at an address not aligned for 64-bit words.
      std::memcpy(words, row + i, sizeof words);
      for (int lane = 0; lane < 4; ++lane) lanes[lane] = round(lanes[lane], words[lane]);
    }
    for (; i + 8 <= rowBytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + i, sizeof word);
      tail = round(tail, word);
    }
    // Rows are whole pixels, so at most one 4-byte pixel is left.
    if (i < rowBytes) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + i, sizeof pixel);
      tail = round(tail, pixel);
    }
  }
  const std::uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
  return finish(h ^ round(0, tail));
}

}  // namespace quintrel
