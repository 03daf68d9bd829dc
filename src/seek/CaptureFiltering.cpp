/*
 * Prepares variants of a screen picture in which text stands out. filter picks the variant: two
 * are per-pixel grey conversions through mapPixels, the third a half-size copy from lanczosScale.
 * The scaler works one axis at a time, with weights that makeTaps computes once per output column
 * and row. Sources are never modified, and the grey conversions keep each pixel's alpha.
 */
#include "seek/CaptureFiltering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace quintrel {

namespace {

constexpr double kLanczosLobes = 3.0;

template <typename F>
BgraImage mapPixels(const BgraImage& source, F f) {
  BgraImage out(source.width(), source.height());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) out.at(x, y) = f(source.at(x, y));
  }
  return out;
}

Bgra grey(std::uint8_t v, std::uint8_t alpha) { return Bgra{v, v, v, alpha}; }

// An S-curve, 3x² - 2x³ on the range 0 to 1, that darkens dark greys and lightens light ones: 64
// becomes 40, 128 stays 128, 192 becomes 216. The ends 0 and 255 are fixed. The table is built on
// first use and then shared.
const std::array<std::uint8_t, 256>& noirTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double x = v / 255.0;
      t[static_cast<std::size_t>(v)] =
          static_cast<std::uint8_t>(std::floor(255.0 * x * x * (3.0 - 2.0 * x) + 0.5));
    }
    return t;
  }();
  return table;
}

double sinc(double x) {
  // The limit at zero; the formula below would divide zero by zero.
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos(double x) {
  if (std::abs(x) >= kLanczosLobes) return 0.0;
  return sinc(x) * sinc(x / kLanczosLobes);
}

// Weights of the source samples for each output position along one axis.
struct Taps {
  // Can be negative, and the last tap can lie past the end of the source; lanczosScale clamps the
  // index when it reads.
  int first = 0;
  std::vector<double> weights;
};

std::vector<Taps> makeTaps(int sourceLength, int outputLength, double scale) {
  // When shrinking, the kernel is stretched so that every source sample contributes and fine
  // detail does not alias. At scale 0.5 it is twice as wide, with a support of 6; when enlarging
  // it keeps its width.
  const double widen = std::max(1.0, 1.0 / scale);
  const double support = kLanczosLobes * widen;
  std::vector<Taps> all(static_cast<std::size_t>(outputLength));
  for (int i = 0; i < outputLength; ++i) {
    // Maps pixel centres, not edges. At scale 0.5, output 0 sits at source position 0.5, midway
    // between samples 0 and 1; its taps then run from -5 to 6.
    const double centre = (i + 0.5) / scale - 0.5;
    Taps& taps = all[static_cast<std::size_t>(i)];
    taps.first = static_cast<int>(std::floor(centre - support)) + 1;
    const int last = static_cast<int>(std::ceil(centre + support)) - 1;
    double sum = 0.0;
    for (int s = taps.first; s <= last; ++s) {
      const double w = lanczos((s - centre) / widen);
      taps.weights.push_back(w);
      sum += w;
    }
    // The sampled weights do not add up to exactly 1; dividing by their sum keeps a flat area at
    // its own value.
    for (double& w : taps.weights) w /= sum;
  }
  (void)sourceLength;
  return all;
}

// Lanczos weights can be negative, so a sum near a sharp edge can fall below 0 or exceed 255.
// Clamping comes before the cast, which could not represent such values.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }

}  // namespace

std::uint8_t CaptureFiltering::luma(Bgra p) {
  // The weights add up to 256, so a grey pixel keeps its value, and 128 makes the shift round to
  // nearest. Pure blue gives 19.
  return static_cast<std::uint8_t>((54u * p.r + 183u * p.g + 19u * p.b + 128u) >> 8);
}

std::uint8_t CaptureFiltering::noirCurve(std::uint8_t v) { return noirTable()[v]; }

BgraImage CaptureFiltering::minimumComponent(const BgraImage& source) {
  // A strong colour turns dark while white stays white: yellow (255, 255, 0) becomes 0 here,
  // though its luma is 236.
  return mapPixels(source, [](Bgra p) { return grey(std::min({p.r, p.g, p.b}), p.a); });
}

BgraImage CaptureFiltering::maximumComponent(const BgraImage& source) {
  return mapPixels(source, [](Bgra p) { return grey(std::max({p.r, p.g, p.b}), p.a); });
}

BgraImage CaptureFiltering::photoEffectMono(const BgraImage& source) {
  return mapPixels(source, [](Bgra p) { return grey(luma(p), p.a); });
}

BgraImage CaptureFiltering::photoEffectNoir(const BgraImage& source) {
  return mapPixels(source, [](Bgra p) { return grey(noirCurve(luma(p)), p.a); });
}

std::optional<BgraImage> CaptureFiltering::lanczosScale(const BgraImage& source, double scale,
                                                        double aspectRatio) {
  const double sx = scale * aspectRatio;
  const double sy = scale;
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (source.empty() || !(sx > 0.0) || !(sy > 0.0)) return std::nullopt;
  // A hair below the next integer still counts as that integer (0.5 * 4 is 2, not 3).
  const int width = std::max(1, static_cast<int>(std::ceil(source.width() * sx - 1e-9)));
  // Partial rows round up, so 3 rows at 0.5 give 2, and the result never has fewer than one row.
  const int height = std::max(1, static_cast<int>(std::ceil(source.height() * sy - 1e-9)));
  const std::vector<Taps> columns = makeTaps(source.width(), width, sx);
  const std::vector<Taps> rows = makeTaps(source.height(), height, sy);

  // Horizontal pass into floats, then vertical pass into bytes.
  std::vector<std::array<double, 4>> middle(static_cast<std::size_t>(width) * source.height());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < width; ++x) {
      const Taps& taps = columns[static_cast<std::size_t>(x)];
      std::array<double, 4> acc{};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        // Taps outside the picture repeat the edge pixel, so borders do not fade towards black.
        const int sxi = std::clamp(taps.first + static_cast<int>(k), 0, source.width() - 1);
        const Bgra p = source.at(sxi, y);
        const double w = taps.weights[k];
        acc[0] += w * p.b;
        acc[1] += w * p.g;
        acc[2] += w * p.r;
        acc[3] += w * p.a;
      }
      // Kept unrounded and unclamped: overshoot from this pass can still cancel in the vertical
      // one, and rounding happens once.
      middle[static_cast<std::size_t>(y) * width + x] = acc;
    }
  }
  BgraImage out(width, height);
  for (int y = 0; y < height; ++y) {
    const Taps& taps = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      std::array<double, 4> acc{};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const int syi = std::clamp(taps.first + static_cast<int>(k), 0, source.height() - 1);
        const auto& m = middle[static_cast<std::size_t>(syi) * width + x];
        for (int c = 0; c < 4; ++c) acc[c] += taps.weights[k] * m[c];
      }
      out.at(x, y) = Bgra{toByte(acc[0]), toByte(acc[1]), toByte(acc[2]), toByte(acc[3])};
    }
  }
  return out;
}

std::optional<BgraImage> CaptureFiltering::filter(CaptureFilterType type, const BgraImage& source) const {
  if (source.empty()) return std::nullopt;
  switch (type) {
    case CaptureFilterType::basic:
      // The three steps in one pass: the darkest channel is already grey, and the luma of a
      // grey pixel is that grey, so only the curve remains after it.
      return mapPixels(source, [](Bgra p) { return grey(noirCurve(std::min({p.r, p.g, p.b})), p.a); });
    case CaptureFilterType::blueOnBlack:
      // Coloured text on black becomes bright whatever its hue: pure blue gives 255 here, where
      // luma would give 19.
      return maximumComponent(source);
    case CaptureFilterType::image:
      // Both axes are halved, so a 5 by 3 picture becomes 3 by 2.
      return lanczosScale(source, 0.5, 1.0);
  }
  return std::nullopt;
}

}  // namespace quintrel
