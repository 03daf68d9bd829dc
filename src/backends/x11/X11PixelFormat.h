#pragma once

#include <cstdint>
#include <optional>

#include "seek/BgraImage.h"

namespace quintrel {

// How an X image lays out its pixels (the fields of an XImage in ZPixmap format).
struct X11PixelFormat {
  int bitsPerPixel = 32;
  int bytesPerLine = 0;
  bool mostSignificantByteFirst = false;
  unsigned long redMask = 0xFF0000;
  unsigned long greenMask = 0x00FF00;
  unsigned long blueMask = 0x0000FF;
};

// An X image's pixels as an opaque BGRA picture. Handles 32, 24 and 16 bits per pixel in
// either byte order with any channel masks; absent for other depths or a line length too short
// for the width.
std::optional<BgraImage> bgraFromXPixels(const std::uint8_t* data, int width, int height, const X11PixelFormat& format);

}  // namespace quintrel
