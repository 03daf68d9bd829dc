#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "seek/BgraImage.h"

namespace quintrel {

// A 64-bit fingerprint of the pixels of a rectangle of a picture (whole pixels, origin
// top-left, inside the picture), to tell whether that part of the screen changed since it was
// last recognised. Fast rather than strong: about a millisecond for a 1920 x 1080 picture.
std::uint64_t pixelHash(const BgraImage& image, const Rect& pixels);

}  // namespace quintrel
