/*
 * Feeds raw image bytes in several X layouts to the converter and expects the same two opaque
 * pixels, or fixed ones for 16 bits, then checks the input it refuses. The bytes are written out
 * by hand, so no X server is needed.
 */
#include "backends/x11/X11PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintrel {
namespace {

// Two pixels, red-ish then blue-ish, in each layout; lines padded where the layout pads.
TEST(X11PixelFormatTest, EveryLayoutGivesTheSameOpaqueColours) {
  struct Case {
    const char* name;
    X11PixelFormat format;
    std::vector<std::uint8_t> bytes;
    Bgra first;
    Bgra second;
  };
  const Bgra red{0x10, 0x20, 0xF0, 255};
  const Bgra blue{0xE0, 0x30, 0x00, 255};
  // Padding bytes such as 0x7F or 0xFF must not leak into alpha, which is 255 throughout. In the
  // 16-bit row the bytes 0x00, 0xF8 read low byte first as 0xF800, where all five red bits are set
  // and widen to 255.
  const Case cases[] = {
      {"32 bits, least significant byte first", {32, 8, false}, {0x10, 0x20, 0xF0, 0x00, 0xE0, 0x30, 0x00, 0x7F}, red, blue},
      {"32 bits, most significant byte first", {32, 8, true}, {0x00, 0xF0, 0x20, 0x10, 0xFF, 0x00, 0x30, 0xE0}, red, blue},
      {"32 bits, padded line", {32, 12, false}, {0x10, 0x20, 0xF0, 0, 0xE0, 0x30, 0x00, 0, 9, 9, 9, 9}, red, blue},
      {"24 bits", {24, 8, false}, {0x10, 0x20, 0xF0, 0xE0, 0x30, 0x00, 0, 0}, red, blue},
      // 5-6-5: full red, then full blue and full green.
      {"16 bits", {16, 4, false, 0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xFF, 0x07}, Bgra{0, 0, 255, 255},
       Bgra{255, 255, 0, 255}},
      {"32 bits, red and blue swapped", {32, 8, false, 0x0000FF, 0x00FF00, 0xFF0000},
       {0xF0, 0x20, 0x10, 0, 0x00, 0x30, 0xE0, 0}, red, blue},
  };
  for (const Case& c : cases) {
    const auto image = bgraFromXPixels(c.bytes.data(), 2, 1, c.format);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->at(0, 0), c.first) << c.name;
    EXPECT_EQ(image->at(1, 0), c.second) << c.name;
  }
}

TEST(X11PixelFormatTest, RefusesDepthsItCannotReadAndLinesTooShort) {
  const std::vector<std::uint8_t> bytes(64, 0);
  EXPECT_FALSE(bgraFromXPixels(bytes.data(), 2, 1, X11PixelFormat{8, 8}));
  // Four pixels of 4 bytes need 16 bytes a line, more than the 8 given. The buffer has 64, so it
  // is the line length that is refused.
  EXPECT_FALSE(bgraFromXPixels(bytes.data(), 4, 1, X11PixelFormat{32, 8}));
  EXPECT_FALSE(bgraFromXPixels(bytes.data(), 0, 1, X11PixelFormat{32, 8}));
  EXPECT_FALSE(bgraFromXPixels(nullptr, 2, 1, X11PixelFormat{32, 8}));
}

}  // namespace
}  // namespace quintrel
