// CPU implementations of the scale-space kernel functions. Textures: 0 is the output, 1 the
// input; every kernel covers the output grid row by row.
#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/Precondition.h"
#include "imagefeatures/ConvolutionAxis.h"
#include "imagefeatures/ScaleSpaceRecords.h"
#include "imagefeatures/compute/CpuKernelArguments.h"
#include "imagefeatures/kernels/ImageFeatureKernels.h"
#include "imagefeatures/kernels/KernelSupport.h"

namespace quintrel::kernels {

namespace {

void requireFormat(const CpuTexture& texture, PixelFormat format, const char* message) {
  QUINTREL_PRECONDITION(texture.pixelFormat() == format, message);
}

void requireSameSize(const CpuTexture& a, const CpuTexture& b) {
  QUINTREL_PRECONDITION(a.width() == b.width() && a.height() == b.height(), "input and output sizes differ");
}

bool symmetric(const float* taps, int tapCount) {
  for (int k = 0; k < tapCount / 2; ++k) {
    if (taps[k] != taps[tapCount - 1 - k]) return false;
  }
  return true;
}

// out[x] = w·p[x], and out[x] += w·p[x]: the unsymmetric convolution, tap by tap.
// Parameters are restrict-qualified so the loops vectorise without run-time overlap checks.
inline void scale(float* __restrict out, const float* __restrict p, float w, int width) {
#pragma GCC ivdep
  for (int x = 0; x < width; ++x) out[x] = w * p[x];
}

inline void addScaled(float* __restrict out, const float* __restrict p, float w, int width) {
#pragma GCC ivdep
  for (int x = 0; x < width; ++x) out[x] += w * p[x];
}

// One AVX register of samples; the hot loop keeps two sums in flight per tap. Unaligned (rows
// start anywhere) and may alias the float arrays they are read from.
using Lanes = float __attribute__((vector_size(32), aligned(4), may_alias));
constexpr int kLanes = static_cast<int>(sizeof(Lanes) / sizeof(float));

// Σ_k taps[k]·rows[k][x] for symmetric taps: the centre tap, then the mirrored rows two tap
// pairs at a time, each pair sharing one multiplication. The sum stays in registers across all
// taps. This float form serves the last samples of a row; symmetricSumPair below does the
// same operations in the same order on vectors, so a sample's value never depends on where
// in the row it falls.
template <typename V>
inline void symmetricSum(const float* const* rows, const float* taps, int r, int x, V& sum) {
  sum = taps[r] * at<V>(rows[r] + x);
  int k = 1;
  for (; k + 1 <= r; k += 2) {
    sum = sum + (taps[r + k] * (at<V>(rows[r - k] + x) + at<V>(rows[r + k] + x)) +
                 taps[r + k + 1] * (at<V>(rows[r - k - 1] + x) + at<V>(rows[r + k + 1] + x)));
  }
  if (k <= r) sum = sum + taps[r + k] * (at<V>(rows[r - k] + x) + at<V>(rows[r + k] + x));
}

// The same for two neighbouring vectors at once (x and x + lanes): two independent chains.
inline void symmetricSumPair(const float* const* rows, const float* taps, int r, int x, Lanes& sum0, Lanes& sum1) {
  const int y = x + kLanes;
  sum0 = taps[r] * at<Lanes>(rows[r] + x);
  sum1 = taps[r] * at<Lanes>(rows[r] + y);
  int k = 1;
  for (; k + 1 <= r; k += 2) {
    const float* a1 = rows[r - k];
    const float* b1 = rows[r + k];
    const float* a2 = rows[r - k - 1];
    const float* b2 = rows[r + k + 1];
    const float w1 = taps[r + k], w2 = taps[r + k + 1];
    sum0 = sum0 + (w1 * (at<Lanes>(a1 + x) + at<Lanes>(b1 + x)) + w2 * (at<Lanes>(a2 + x) + at<Lanes>(b2 + x)));
    sum1 = sum1 + (w1 * (at<Lanes>(a1 + y) + at<Lanes>(b1 + y)) + w2 * (at<Lanes>(a2 + y) + at<Lanes>(b2 + y)));
  }
  if (k <= r) {
    sum0 = sum0 + taps[r + k] * (at<Lanes>(rows[r - k] + x) + at<Lanes>(rows[r + k] + x));
    sum1 = sum1 + taps[r + k] * (at<Lanes>(rows[r - k] + y) + at<Lanes>(rows[r + k] + y));
  }
}

// Blur outputs are whole slices, far larger than the caches, and are read again only by a
// later pass: stores that bypass the cache spare the read of each line before it is written.
// They need 16-byte aligned rows; where a row is not, plain stores do.
inline bool streamable(const float* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0; }

inline void put(float* p, const Lanes& v, bool stream) {
#if defined(__SSE2__)
  if (stream) {
    _mm_stream_ps(p, __m128{v[0], v[1], v[2], v[3]});
    _mm_stream_ps(p + 4, __m128{v[4], v[5], v[6], v[7]});
    return;
  }
#endif
  (void)stream;
  *reinterpret_cast<Lanes*>(p) = v;
}

// Orders the streamed stores of a chunk before the pool reports it done.
inline void finishStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// out[x] = Σ_k taps[k] · rows[k][x], and, when lower is given, difference[x] = out[x] − lower[x]
// from the same registers. With symmetric taps (every Gaussian) the mirrored rows share one
// multiplication.
QUINTREL_VECTOR_CLONES
void convolveRows(float* __restrict out, const float* const* rows, const float* __restrict taps, int tapCount,
                  int width, bool isSymmetric, const float* __restrict lower = nullptr,
                  float* __restrict difference = nullptr) {
  if (isSymmetric) {
    const int r = tapCount / 2;
    const bool stream = streamable(out) && (difference == nullptr || streamable(difference));
    int x = 0;
    for (; x + 2 * kLanes <= width; x += 2 * kLanes) {
      Lanes sum0, sum1;
      symmetricSumPair(rows, taps, r, x, sum0, sum1);
      put(out + x, sum0, stream);
      put(out + x + kLanes, sum1, stream);
      if (difference != nullptr) {
        put(difference + x, sum0 - at<Lanes>(lower + x), stream);
        put(difference + x + kLanes, sum1 - at<Lanes>(lower + x + kLanes), stream);
      }
    }
    for (; x < width; ++x) {
      float sum;
      symmetricSum(rows, taps, r, x, sum);
      out[x] = sum;
      if (difference != nullptr) difference[x] = sum - lower[x];
    }
    return;
  }
  scale(out, rows[0], taps[0], width);
  for (int k = 1; k < tapCount; ++k) addScaled(out, rows[k], taps[k], width);
  if (difference != nullptr) {
#pragma GCC ivdep
    for (int x = 0; x < width; ++x) difference[x] = out[x] - lower[x];
  }
}

// Blurs one row along x into out, with the symmetric extension at both ends. padded holds
// 6·radius floats and rowStarts room for tapCount pointers. Outputs whose taps stay
// inside the row read it in place; only the radius outputs at each end read a short mirrored
// copy. Each output's sum is the same wherever the row is split.
void blurRowX(const float* row, int width, const float* taps, int tapCount, bool isSymmetric, float* padded,
              const float** rowStarts, float* out) {
  const int radius = tapCount / 2;
  const auto convolve = [&](const float* from, int count, float* to) {
    for (int k = 0; k < tapCount; ++k) rowStarts[k] = from + k;
    convolveRows(to, rowStarts, taps, tapCount, count, isSymmetric);
  };
  if (width < 4 * radius) {
    // A short row: all of it through the copy (fewer than 6·radius samples with its ends).
    for (int i = 0; i < width + 2 * radius; ++i) padded[i] = row[mirror(i - radius, width)];
    convolve(padded, width, out);
    return;
  }
  // Outputs 0 … radius − 1 read samples −radius … 2·radius − 1; the last radius outputs read
  // width − 2·radius … width + radius − 1.
  for (int i = 0; i < 3 * radius; ++i) padded[i] = row[mirror(i - radius, width)];
  convolve(padded, radius, out);
  convolve(row, width - 2 * radius, out + radius);
  float* right = padded + 3 * radius;
  for (int i = 0; i < 3 * radius; ++i) right[i] = row[mirror(width - 2 * radius + i, width)];
  convolve(right, radius, out + width - radius);
}

// Scratch of one worker for blurRowX.
struct RowScratch {
  explicit RowScratch(int tapCount)
      : padded(static_cast<std::size_t>(6 * (tapCount / 2) + 1)), rowStarts(static_cast<std::size_t>(tapCount)) {}
  std::vector<float> padded;
  std::vector<const float*> rowStarts;
};

void convolveX(const CpuKernelArguments& args, const CpuTexture& input, int inputSlice, CpuTexture& output,
               int outputSlice, const float* taps, int tapCount) {
  requireSameSize(input, output);
  QUINTREL_PRECONDITION(tapCount > 0 && tapCount % 2 == 1, "a convolution needs an odd tap count");
  const int width = output.width();
  const int height = output.height();
  const float* source = input.floats(inputSlice);
  float* destination = output.floats(outputSlice);
  const bool isSymmetric = symmetric(taps, tapCount);
  args.pool->parallelFor(static_cast<std::size_t>(height), [&](std::size_t begin, std::size_t end) {
    RowScratch scratch(tapCount);
    for (std::size_t y = begin; y < end; ++y) {
      blurRowX(source + y * static_cast<std::size_t>(width), width, taps, tapCount, isSymmetric, scratch.padded.data(),
               scratch.rowStarts.data(), destination + y * static_cast<std::size_t>(width));
    }
    finishStreaming();
  });
}

// difference (optional): slice differenceSlice of it receives output slice outputSlice minus
// output slice outputSlice − 1, row by row as the rows are produced.
void convolveY(const CpuKernelArguments& args, const CpuTexture& input, int inputSlice, CpuTexture& output,
               int outputSlice, const float* taps, int tapCount, CpuTexture* difference = nullptr,
               int differenceSlice = 0) {
  requireSameSize(input, output);
  QUINTREL_PRECONDITION(tapCount > 0 && tapCount % 2 == 1, "a convolution needs an odd tap count");
  const int width = output.width();
  const int height = output.height();
  const int radius = tapCount / 2;
  const float* source = input.floats(inputSlice);
  float* destination = output.floats(outputSlice);
  const float* lower = difference != nullptr ? output.floats(outputSlice - 1) : nullptr;
  float* differences = difference != nullptr ? difference->floats(differenceSlice) : nullptr;
  const bool isSymmetric = symmetric(taps, tapCount);
  // Work in blocks of rows and, inside them, strips of columns: the tapCount row pieces one
  // output row needs stay in cache while the next rows of the block reuse them.
  constexpr int kBlockRows = 32;
  constexpr int kStripWidth = 512;
  const int blocks = (height + kBlockRows - 1) / kBlockRows;
  args.pool->parallelFor(static_cast<std::size_t>(blocks), [&](std::size_t begin, std::size_t end) {
    std::vector<const float*> rows(static_cast<std::size_t>(tapCount));
    for (std::size_t block = begin; block < end; ++block) {
      const int y0 = static_cast<int>(block) * kBlockRows;
      const int y1 = std::min(height, y0 + kBlockRows);
      for (int x0 = 0; x0 < width; x0 += kStripWidth) {
        const int stripWidth = std::min(kStripWidth, width - x0);
        for (int y = y0; y < y1; ++y) {
          for (int k = 0; k < tapCount; ++k) {
            const int sourceRow = mirror(y + k - radius, height);
            rows[static_cast<std::size_t>(k)] =
                source + static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0);
          }
          const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0);
          convolveRows(destination + at, rows.data(), taps, tapCount, stripWidth, isSymmetric,
                       lower != nullptr ? lower + at : nullptr, differences != nullptr ? differences + at : nullptr);
        }
      }
    }
    finishStreaming();
  });
}

// Both halves of a blur step in one pass, band by band: the rows a band of output needs are
// blurred along x into the worker's own band buffer (small enough to stay in cache), then
// blurred along y from there. No working texture is written or read back; the price is the
// 2·radius rows around each band that neighbouring bands blur along x again. The values are
// exactly those of the two separate passes. output (slice outputSlice, unless it is −1) gets
// the blurred samples; difference (optional, slice differenceSlice) the blurred samples minus
// the input's.
void convolveXY(const CpuKernelArguments& args, const CpuTexture& input, int inputSlice, CpuTexture& output,
                int outputSlice, const float* taps, int tapCount, CpuTexture* difference, int differenceSlice) {
  requireSameSize(input, output);
  QUINTREL_PRECONDITION(tapCount > 0 && tapCount % 2 == 1, "a convolution needs an odd tap count");
  const int width = output.width();
  const int height = output.height();
  const int radius = tapCount / 2;
  const float* source = input.floats(inputSlice);
  float* destination = outputSlice >= 0 ? output.floats(outputSlice) : nullptr;
  float* differences = difference != nullptr ? difference->floats(differenceSlice) : nullptr;
  const bool isSymmetric = symmetric(taps, tapCount);
  const std::size_t w = static_cast<std::size_t>(width);
  // Taller bands blur fewer margin rows twice; 64 rows of a 3840-sample octave with the
  // widest step's margins take about 1.4 MB.
  const int bandRows = std::max(64, 4 * radius);
  const int bands = (height + bandRows - 1) / bandRows;
  args.pool->parallelFor(static_cast<std::size_t>(bands), [&](std::size_t begin, std::size_t end) {
    RowScratch scratch(tapCount);
    std::vector<float> band(static_cast<std::size_t>(bandRows + 2 * radius) * w);
    std::vector<float> unkept(destination == nullptr ? w : 0);
    std::vector<const float*> rows(static_cast<std::size_t>(tapCount));
    for (std::size_t b = begin; b < end; ++b) {
      const int y0 = static_cast<int>(b) * bandRows;
      const int y1 = std::min(height, y0 + bandRows);
      // Band row j holds source row y0 − radius + j, blurred along x (mirrored past the edges).
      for (int j = 0; j < y1 - y0 + 2 * radius; ++j) {
        const int sourceRow = mirror(y0 - radius + j, height);
        blurRowX(source + static_cast<std::size_t>(sourceRow) * w, width, taps, tapCount, isSymmetric,
                 scratch.padded.data(), scratch.rowStarts.data(), band.data() + static_cast<std::size_t>(j) * w);
      }
      for (int y = y0; y < y1; ++y) {
        for (int k = 0; k < tapCount; ++k) rows[static_cast<std::size_t>(k)] = band.data() + static_cast<std::size_t>(y - y0 + k) * w;
        const std::size_t at = static_cast<std::size_t>(y) * w;
        convolveRows(destination != nullptr ? destination + at : unkept.data(), rows.data(), taps, tapCount, width,
                     isSymmetric, differences != nullptr ? source + at : nullptr,
                     differences != nullptr ? differences + at : nullptr);
      }
    }
    finishStreaming();
  });
}

void convolution1D(const CpuKernelArguments& args, bool alongX) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::r32Float, "convolution input must be r32Float");
  requireFormat(output, PixelFormat::r32Float, "convolution output must be r32Float");
  const std::uint32_t tapCount = *args.buffer<std::uint32_t>(1);
  const float* taps = args.buffer<float>(0, tapCount);
  if (alongX) {
    convolveX(args, input, 0, output, 0, taps, static_cast<int>(tapCount));
  } else {
    convolveY(args, input, 0, output, 0, taps, static_cast<int>(tapCount));
  }
}

void convolutionSeries(const CpuKernelArguments& args, ConvolutionAxis axis) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::r32Float, "convolution input must be r32Float");
  requireFormat(output, PixelFormat::r32Float, "convolution output must be r32Float");
  const auto& p = *args.buffer<ConvolutionSeriesParameters>(0);
  QUINTREL_PRECONDITION(p.tapCount > 0 && p.tapCount <= ConvolutionSeriesParameters::kMaximumTaps, "series tap count out of range");
  QUINTREL_PRECONDITION(&input != &output || p.inputSlice != p.outputSlice, "a convolution cannot run in place");
  // Texture 2, when bound, takes the differences: the vertical pass's output minus the slice
  // below it, or the fused pass's output minus its input.
  CpuTexture* difference = args.textures[2];
  if (difference != nullptr) {
    requireFormat(*difference, PixelFormat::r32Float, "difference output must be r32Float");
    requireSameSize(*difference, output);
    QUINTREL_PRECONDITION(axis != ConvolutionAxis::x && p.differenceSlice >= 0 && p.differenceSlice < difference->arrayLength() &&
                              (axis == ConvolutionAxis::both || p.outputSlice >= 1),
                          "differences need a vertical or fused pass and a difference slice of the stack");
    QUINTREL_PRECONDITION(difference != &output && difference != &input, "differences need a texture of their own");
  }
  QUINTREL_PRECONDITION(p.outputSlice >= 0 || (axis == ConvolutionAxis::both && difference != nullptr),
                        "only a fused pass that writes differences may keep no output");
  switch (axis) {
    case ConvolutionAxis::x:
      convolveX(args, input, p.inputSlice, output, p.outputSlice, p.taps, p.tapCount);
      break;
    case ConvolutionAxis::y:
      convolveY(args, input, p.inputSlice, output, p.outputSlice, p.taps, p.tapCount, difference, p.differenceSlice);
      break;
    case ConvolutionAxis::both:
      convolveXY(args, input, p.inputSlice, output, p.outputSlice, p.taps, p.tapCount, difference, p.differenceSlice);
      break;
  }
}

}  // namespace

// Grey = Rec. 709 luma weights applied to the sRGB-encoded channels, as image tools commonly
// do; the DoG threshold of the method was calibrated on such [0, 1] grey images.
void convertSRGBToGrayscale(const CpuKernelArguments& args) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::bgra8Unorm, "grey conversion input must be bgra8Unorm");
  requireFormat(output, PixelFormat::r32Float, "grey conversion output must be r32Float");
  requireSameSize(input, output);
  const std::size_t width = static_cast<std::size_t>(output.width());
  const std::uint8_t* source = input.bytes(0);
  float* destination = output.floats(0);
  args.pool->parallelFor(static_cast<std::size_t>(output.height()), [&](std::size_t begin, std::size_t end) {
    constexpr float kB = 0.0722f / 255.0f, kG = 0.7152f / 255.0f, kR = 0.2126f / 255.0f;
    for (std::size_t y = begin; y < end; ++y) {
      const std::uint8_t* bgra = source + y * width * 4;
      float* out = destination + y * width;
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = kB * bgra[4 * x] + kG * bgra[4 * x + 1] + kR * bgra[4 * x + 2];
      }
    }
  });
}

// Output sample (x', y') reads the input at (x'·W/W', y'·H/H'): with a 2x upscale the even
// samples are the input samples and the odd ones the means of their neighbours.
void bilinearUpScale(const CpuKernelArguments& args) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::r32Float, "upscale input must be r32Float");
  requireFormat(output, PixelFormat::r32Float, "upscale output must be r32Float");
  QUINTREL_PRECONDITION(output.width() > input.width() && output.height() > input.height(),
                        "an upscale needs a strictly larger output");
  const int inWidth = input.width(), inHeight = input.height();
  const int outWidth = output.width();
  const float scaleX = static_cast<float>(inWidth) / static_cast<float>(outWidth);
  const float scaleY = static_cast<float>(inHeight) / static_cast<float>(output.height());
  std::vector<int> x0(static_cast<std::size_t>(outWidth)), x1(x0.size());
  std::vector<float> fx(x0.size());
  for (int x = 0; x < outWidth; ++x) {
    const float position = static_cast<float>(x) * scaleX;
    const int left = static_cast<int>(position);
    x0[static_cast<std::size_t>(x)] = mirror(left, inWidth);
    x1[static_cast<std::size_t>(x)] = mirror(left + 1, inWidth);
    fx[static_cast<std::size_t>(x)] = position - static_cast<float>(left);
  }
  const float* source = input.floats(0);
  float* destination = output.floats(0);
  args.pool->parallelFor(static_cast<std::size_t>(output.height()), [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      const float position = static_cast<float>(y) * scaleY;
      const int top = static_cast<int>(position);
      const float fy = position - static_cast<float>(top);
      const float* row0 = source + static_cast<std::size_t>(mirror(top, inHeight)) * static_cast<std::size_t>(inWidth);
      const float* row1 = source + static_cast<std::size_t>(mirror(top + 1, inHeight)) * static_cast<std::size_t>(inWidth);
      float* out = destination + y * static_cast<std::size_t>(outWidth);
      for (std::size_t x = 0; x < static_cast<std::size_t>(outWidth); ++x) {
        const float a = row0[x0[x]] + fx[x] * (row0[x1[x]] - row0[x0[x]]);
        const float b = row1[x0[x]] + fx[x] * (row1[x1[x]] - row1[x0[x]]);
        out[x] = a + fy * (b - a);
      }
    }
  });
}

void convolutionX(const CpuKernelArguments& args) { convolution1D(args, true); }
void convolutionY(const CpuKernelArguments& args) { convolution1D(args, false); }
void convolutionSeriesX(const CpuKernelArguments& args) { convolutionSeries(args, ConvolutionAxis::x); }
void convolutionSeriesY(const CpuKernelArguments& args) { convolutionSeries(args, ConvolutionAxis::y); }
void convolutionSeriesXY(const CpuKernelArguments& args) { convolutionSeries(args, ConvolutionAxis::both); }

void nearestNeighborDownScale(const CpuKernelArguments& args) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::r32Float, "downscale input must be r32Float");
  requireFormat(output, PixelFormat::r32Float, "downscale output must be r32Float");
  QUINTREL_PRECONDITION(output.width() == input.width() / 2 && output.height() == input.height() / 2,
                        "a downscale output must be half the input size");
  const auto& parameters = *args.buffer<DownScaleParameters>(0);
  const float* source = input.floats(parameters.inputSlice);
  float* destination = output.floats(parameters.outputSlice);
  const std::size_t inWidth = static_cast<std::size_t>(input.width());
  const std::size_t outWidth = static_cast<std::size_t>(output.width());
  args.pool->parallelFor(static_cast<std::size_t>(output.height()), [&](std::size_t begin, std::size_t end) {
    for (std::size_t y = begin; y < end; ++y) {
      const float* row = source + 2 * y * inWidth;
      float* out = destination + y * outWidth;
      for (std::size_t x = 0; x < outWidth; ++x) out[x] = row[2 * x];
    }
  });
}

void subtract(const CpuKernelArguments& args) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  requireFormat(input, PixelFormat::r32Float, "subtract input must be r32Float");
  requireFormat(output, PixelFormat::r32Float, "subtract output must be r32Float");
  requireSameSize(input, output);
  QUINTREL_PRECONDITION(input.arrayLength() == output.arrayLength() + 1,
                        "the subtraction input needs exactly one slice more than its output");
  const std::size_t width = static_cast<std::size_t>(output.width());
  const std::size_t height = static_cast<std::size_t>(output.height());
  args.pool->parallelFor(height * static_cast<std::size_t>(output.arrayLength()), [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      const int slice = static_cast<int>(row / height);
      const std::size_t y = row % height;
      const float* __restrict lower = input.floats(slice) + y * width;
      const float* __restrict upper = input.floats(slice + 1) + y * width;
      float* __restrict out = output.floats(slice) + y * width;
#pragma GCC ivdep
      for (std::size_t x = 0; x < width; ++x) out[x] = upper[x] - lower[x];
    }
  });
}

}  // namespace quintrel::kernels
