#include "imagefile/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quintrel {
namespace {

std::string fixture(const char* name) {
  return std::string(std::getenv("QUINTREL_TEST_DATA")) + "/imagefile/" + name;
}

// A 64 KB file whose pixel stream expands to 64 MB is refused as soon as the stream outgrows
// what its pixels could need, with the decoder's reason.
TEST(ImageFile, ADecompressionBombIsRefused) {
  const auto result = ImageFile::read(fixture("decompression-bomb.png"));
  const auto* error = std::get_if<std::string>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->find("decompression-bomb.png: not a readable PNG or JPEG image (output buffer limit)"),
            std::string::npos)
      << *error;
}

// Interlacing makes a stream longer than the pixels alone; the largest case per pixel (one
// column, 16-bit grey and alpha, seven passes) still decodes, every row where it belongs.
TEST(ImageFile, AnInterlacedColumnDecodes) {
  const auto result = ImageFile::read(fixture("interlaced-16bit-column.png"));
  const auto* image = std::get_if<ImageFile>(&result);
  ASSERT_NE(image, nullptr) << std::get<std::string>(result);
  ASSERT_EQ(image->width, 1);
  ASSERT_EQ(image->height, 40);
  for (int y = 0; y < 40; ++y) {
    const int grey = (y * 1000) >> 8;  // the 16-bit value's high byte
    EXPECT_EQ(image->rgba[static_cast<std::size_t>(y) * 4], grey) << "row " << y;
    EXPECT_EQ(image->rgba[static_cast<std::size_t>(y) * 4 + 3], 255) << "row " << y;
  }
}

}  // namespace
}  // namespace quintrel
