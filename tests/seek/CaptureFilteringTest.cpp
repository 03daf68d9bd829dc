#include "seek/CaptureFiltering.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

Bgra rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { return Bgra{b, g, r, a}; }
Bgra grey(std::uint8_t v, std::uint8_t a = 255) { return Bgra{v, v, v, a}; }

BgraImage row(std::initializer_list<Bgra> pixels) {
  BgraImage image(static_cast<int>(pixels.size()), 1);
  int x = 0;
  for (Bgra p : pixels) image.at(x++, 0) = p;
  return image;
}

TEST(CaptureFiltering, PerPixelOperationsOnHandCheckedPixels) {
  // Blue link on black, dark red text on white, mid grey, a half-transparent green.
  const BgraImage source = row({rgb(30, 80, 230), rgb(120, 10, 10), grey(128), rgb(0, 200, 0, 128),
                                rgb(255, 255, 255), rgb(0, 0, 0)});
  EXPECT_EQ(CaptureFiltering::minimumComponent(source),
            row({grey(30), grey(10), grey(128), grey(0, 128), grey(255), grey(0)}));
  EXPECT_EQ(CaptureFiltering::maximumComponent(source),
            row({grey(230), grey(120), grey(128), grey(200, 128), grey(255), grey(0)}));
  // Luma (54 R + 183 G + 19 B + 128) >> 8: (1620 + 14640 + 4370 + 128) >> 8 = 81, and so on.
  EXPECT_EQ(CaptureFiltering::photoEffectMono(source),
            row({grey(81), grey(33), grey(128), grey(143, 128), grey(255), grey(0)}));
}

TEST(CaptureFiltering, NoirCurveDeepensDarksAndLightensLights) {
  struct Case {
    std::uint8_t in;
    std::uint8_t out;
  };
  // 255 * (3x^2 - 2x^3) at x = in / 255, rounded.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{32, 11}, Case{64, 40}, Case{128, 128},
                        Case{192, 216}, Case{223, 244}, Case{255, 255}}) {
    EXPECT_EQ(CaptureFiltering::noirCurve(c.in), c.out) << int(c.in);
  }
}

TEST(CaptureFiltering, ChainsComposeTheOperations) {
  CaptureFiltering filtering;
  const BgraImage source = row({rgb(200, 64, 250), rgb(10, 240, 30)});
  // basic: darkest channel (64, 10), already grey for the luma, then the curve (40, 1).
  EXPECT_EQ(filtering.filter(CaptureFilterType::basic, source), row({grey(40), grey(1)}));
  EXPECT_EQ(filtering.filter(CaptureFilterType::blueOnBlack, source), row({grey(250), grey(240)}));
  BgraImage varied(64, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 64; ++x) varied.at(x, y) = rgb(x * 4, y * 60 + x, 255 - x * 3, 200);
  }
  EXPECT_EQ(filtering.filter(CaptureFilterType::basic, varied),
            CaptureFiltering::photoEffectNoir(
                CaptureFiltering::photoEffectMono(CaptureFiltering::minimumComponent(varied))));
  EXPECT_FALSE(filtering.filter(CaptureFilterType::basic, BgraImage{}));
  EXPECT_FALSE(filtering.filter(CaptureFilterType::image, BgraImage{}));
}

TEST(CaptureFiltering, HalfSizeLanczosKeepsFlatAreasAndAveragesPairs) {
  CaptureFiltering filtering;
  struct Size2 {
    int w, h, outW, outH;
  };
  for (const Size2& s : {Size2{4, 4, 2, 2}, Size2{3, 5, 2, 3}, Size2{1, 1, 1, 1}, Size2{640, 3, 320, 2}}) {
    const BgraImage flat(s.w, s.h, rgb(12, 200, 77, 255));
    auto half = filtering.filter(CaptureFilterType::image, flat);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), s.outW);
    EXPECT_EQ(half->height(), s.outH);
    EXPECT_EQ(*half, BgraImage(s.outW, s.outH, rgb(12, 200, 77, 255))) << s.w << "x" << s.h;
  }

  // Two pixels become their mean: the kernel is symmetric about the output centre.
  EXPECT_EQ(filtering.filter(CaptureFilterType::image, row({grey(100), grey(200)})), row({grey(150)}));

  // Alternating columns: away from the borders every pair of taps sums to 300, so the
  // stripes vanish into their mean instead of aliasing into one colour.
  BgraImage stripes(16, 1);
  for (int x = 0; x < 16; ++x) stripes.at(x, 0) = grey(x % 2 ? 200 : 100);
  auto half = filtering.filter(CaptureFilterType::image, stripes);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->at(3, 0), grey(150));
  EXPECT_EQ(half->at(4, 0), grey(150));
}

TEST(CaptureFiltering, LanczosScaleHonoursAspectRatioAndRejectsBadScales) {
  const BgraImage flat(8, 8, grey(90));
  auto wide = CaptureFiltering::lanczosScale(flat, 0.5, 2.0);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width(), 8);
  EXPECT_EQ(wide->height(), 4);
  EXPECT_FALSE(CaptureFiltering::lanczosScale(flat, 0.0, 1.0));
  EXPECT_FALSE(CaptureFiltering::lanczosScale(flat, 0.5, -1.0));
}

}  // namespace
}  // namespace quintrel
