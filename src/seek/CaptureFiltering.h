#pragma once

#include <optional>

#include "seek/BgraImage.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// Turns a screen picture into the variant the recogniser reads best. Stateless and safe to
// call from several threads at once.
//
// The chains, on 8-bit display values with straight alpha (alpha is carried through):
//   basic:       minimumComponent, then photoEffectMono, then photoEffectNoir
//   blueOnBlack: maximumComponent
//   image:       lanczosScale by 0.5
//
// Grey is Rec. 709 luma with integer weights that sum to 256,
//   Y = (54 R + 183 G + 19 B + 128) >> 8,
// so a pixel that is already grey keeps its value exactly. The "noir" contrast curve is the
// smoothstep S-curve f(x) = 3x^2 - 2x^3 on x = Y / 255, rounded to the nearest value: black,
// white and mid-grey stay, darks get darker and lights lighter (64 -> 40, 192 -> 216).
class CaptureFiltering {
 public:
  // The filtered picture; absent for an empty picture.
  std::optional<BgraImage> filter(CaptureFilterType type, const BgraImage& source) const;

  // Each pixel takes its darkest colour channel.
  static BgraImage minimumComponent(const BgraImage& source);
  // Each pixel takes its brightest colour channel.
  static BgraImage maximumComponent(const BgraImage& source);
  // Each pixel becomes its luma grey.
  static BgraImage photoEffectMono(const BgraImage& source);
  // Luma grey through the contrast curve.
  static BgraImage photoEffectNoir(const BgraImage& source);
  static std::uint8_t luma(Bgra pixel);
  static std::uint8_t noirCurve(std::uint8_t grey);
  // Lanczos (a = 3) resampling by scale vertically and scale * aspectRatio horizontally; the
  // kernel is widened by 1 / scale when shrinking so that it also filters. Output sizes are
  // the scaled sizes rounded up; edges repeat the border pixels. Absent for an empty picture
  // or a scale that is not positive.
  static std::optional<BgraImage> lanczosScale(const BgraImage& source, double scale, double aspectRatio);
};

}  // namespace quintrel
