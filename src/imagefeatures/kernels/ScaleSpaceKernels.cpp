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

// Sixteen samples, one AVX-512 register or two AVX ones; the hot loop keeps two sums in flight
// per tap. Unaligned (rows start anywhere) and may alias the float arrays they are read from.
using Lanes = float __attribute__((vector_size(64), aligned(4), may_alias));
constexpr int kLanes = static_cast<int>(sizeof(Lanes) / sizeof(float));

// Σ_k taps[k]·rows[k][x] for symmetric taps: the centre tap, then the mirrored rows two tap
// pairs at a time, each pair sharing one multiplication. The sum stays in registers across all
// taps, and every output takes the same operations in the same order: this float form serves
// the last samples of a row and the vector forms below do the same on vectors, so a sample's
// value never depends on where in the row, or in a pair of rows, it falls.
template <typename V>
inline void addTapPairs(const V& a1, const V& b1, const V& a2, const V& b2, float w1, float w2, V& sum) {
  V pairs = w2 * (a2 + b2);
  pairs = pairs + w1 * (a1 + b1);
  sum = sum + pairs;
}

// Where the taps of output x lie: sample(k, x) points at tap r + k, for k from −r to r.
// Across rows, through a table of row pointers (rows[k] + x for tap k):
struct RowTaps {
  const float* const* rows;
  int r;
  const float* sample(int k, int x) const { return rows[r + k] + x; }
};

// Along one row, at fixed offsets around the sample, so no row pointers are loaded:
struct AlongRow {
  const float* centre;
  const float* sample(int k, int x) const { return centre + x + k; }
};

template <typename V, typename Taps>
inline void symmetricSum(const Taps& source, const float* taps, int r, int x, V& sum) {
  sum = taps[r] * at<V>(source.sample(0, x));
  int k = 1;
  for (; k + 1 <= r; k += 2) {
    addTapPairs(at<V>(source.sample(-k, x)), at<V>(source.sample(k, x)), at<V>(source.sample(-k - 1, x)),
                at<V>(source.sample(k + 1, x)), taps[r + k], taps[r + k + 1], sum);
  }
  if (k <= r) sum = sum + taps[r + k] * (at<V>(source.sample(-k, x)) + at<V>(source.sample(k, x)));
}

// The same for two neighbouring vectors at once (x and x + lanes): two independent chains.
template <typename Taps>
inline void symmetricSumPair(const Taps& source, const float* taps, int r, int x, Lanes& sum0, Lanes& sum1) {
  const int y = x + kLanes;
  sum0 = taps[r] * at<Lanes>(source.sample(0, x));
  sum1 = taps[r] * at<Lanes>(source.sample(0, y));
  int k = 1;
  for (; k + 1 <= r; k += 2) {
    const float w1 = taps[r + k], w2 = taps[r + k + 1];
    addTapPairs(at<Lanes>(source.sample(-k, x)), at<Lanes>(source.sample(k, x)), at<Lanes>(source.sample(-k - 1, x)),
                at<Lanes>(source.sample(k + 1, x)), w1, w2, sum0);
    addTapPairs(at<Lanes>(source.sample(-k, y)), at<Lanes>(source.sample(k, y)), at<Lanes>(source.sample(-k - 1, y)),
                at<Lanes>(source.sample(k + 1, y)), w1, w2, sum1);
  }
  if (k <= r) {
    sum0 = sum0 + taps[r + k] * (at<Lanes>(source.sample(-k, x)) + at<Lanes>(source.sample(k, x)));
    sum1 = sum1 + taps[r + k] * (at<Lanes>(source.sample(-k, y)) + at<Lanes>(source.sample(k, y)));
  }
}

// Two neighbouring output rows at once: rows holds tapCount + 1 rows, the first output reads
// rows 0 … tapCount − 1 and the second rows 1 … tapCount. Tap pair k of the first output
// (rows r − k, r + k) and of the second (r + 1 − k, r + 1 + k) share their rows with the
// pairs before them, so each pair of taps loads two new rows for both outputs instead of two
// for each. Per output, the operations are those of symmetricSum.
template <typename V>
inline void symmetricSumTwoRows(const float* const* rows, const float* taps, int r, int x, V& first, V& second) {
  // up: row r − k + 1 (the second output's lower row of pair k); down: row r + k (the first
  // output's upper row of pair k).
  V up = at<V>(rows[r] + x);
  V down = at<V>(rows[r + 1] + x);
  first = taps[r] * up;
  second = taps[r] * down;
  int k = 1;
  for (; k + 1 <= r; k += 2) {
    const V up1 = at<V>(rows[r - k] + x), down1 = at<V>(rows[r + 1 + k] + x);
    const V up2 = at<V>(rows[r - k - 1] + x), down2 = at<V>(rows[r + 2 + k] + x);
    const float w1 = taps[r + k], w2 = taps[r + k + 1];
    addTapPairs(up1, down, up2, down1, w1, w2, first);
    addTapPairs(up, down1, up1, down2, w1, w2, second);
    up = up2;
    down = down2;
  }
  if (k <= r) {
    first = first + taps[r + k] * (at<V>(rows[r - k] + x) + down);
    second = second + taps[r + k] * (up + at<V>(rows[r + 1 + k] + x));
  }
}

// Blur outputs are whole slices, far larger than the caches, and are read again only by a
// later pass: stores that bypass the cache spare the read of each line before it is written.
// They need 16-byte aligned rows; where a row is not, plain stores do.
inline bool streamable(const float* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0; }

inline void put(float* p, const Lanes& v, bool stream) {
#if defined(__SSE2__)
  if (stream) {
    for (int i = 0; i < kLanes; i += 4) _mm_stream_ps(p + i, __m128{v[i], v[i + 1], v[i + 2], v[i + 3]});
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

// out[x] = Σ_k taps[k]·(tap k of output x) for symmetric taps, and, when lower is given,
// difference[x] = out[x] − lower[x] from the same registers. Always inlined: called from the
// cloned functions, an out-of-line copy would be the baseline build's (measured: four times
// slower).
template <typename Taps>
__attribute__((always_inline)) inline void convolveSymmetric(float* __restrict out, const Taps& source,
                                                              const float* __restrict taps, int r, int width, bool stream,
                                                              const float* __restrict lower, float* __restrict difference) {
  int x = 0;
  for (; x + 2 * kLanes <= width; x += 2 * kLanes) {
    Lanes sum0, sum1;
    symmetricSumPair(source, taps, r, x, sum0, sum1);
    put(out + x, sum0, stream);
    put(out + x + kLanes, sum1, stream);
    if (difference != nullptr) {
      put(difference + x, sum0 - at<Lanes>(lower + x), stream);
      put(difference + x + kLanes, sum1 - at<Lanes>(lower + x + kLanes), stream);
    }
  }
  if (x + kLanes <= width) {
    Lanes sum;
    symmetricSum(source, taps, r, x, sum);
    put(out + x, sum, stream);
    if (difference != nullptr) put(difference + x, sum - at<Lanes>(lower + x), stream);
    x += kLanes;
  }
  for (; x < width; ++x) {
    float sum;
    symmetricSum(source, taps, r, x, sum);
    out[x] = sum;
    if (difference != nullptr) difference[x] = sum - lower[x];
  }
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
    convolveSymmetric(out, RowTaps{rows, r}, taps, r, width, stream, lower, difference);
    return;
  }
  scale(out, rows[0], taps[0], width);
  for (int k = 1; k < tapCount; ++k) addScaled(out, rows[k], taps[k], width);
  if (difference != nullptr) {
#pragma GCC ivdep
    for (int x = 0; x < width; ++x) difference[x] = out[x] - lower[x];
  }
}

// Two neighbouring output rows of a vertical convolution: out0 from rows 0 … tapCount − 1,
// out1 from rows 1 … tapCount, each optionally with its difference to the matching lower row.
// Symmetric taps share the loads of both rows; the values are those of convolveRows.
QUINTREL_VECTOR_CLONES
void convolveRowPair(float* __restrict out0, float* __restrict out1, const float* const* rows, const float* __restrict taps,
                     int tapCount, int width, bool isSymmetric, const float* __restrict lower0, const float* __restrict lower1,
                     float* __restrict difference0, float* __restrict difference1) {
  if (!isSymmetric) {
    convolveRows(out0, rows, taps, tapCount, width, false, lower0, difference0);
    convolveRows(out1, rows + 1, taps, tapCount, width, false, lower1, difference1);
    return;
  }
  const int r = tapCount / 2;
  const bool stream = streamable(out0) && streamable(out1) &&
                      (difference0 == nullptr || (streamable(difference0) && streamable(difference1)));
  int x = 0;
  for (; x + kLanes <= width; x += kLanes) {
    Lanes first, second;
    symmetricSumTwoRows(rows, taps, r, x, first, second);
    put(out0 + x, first, stream);
    put(out1 + x, second, stream);
    if (difference0 != nullptr) {
      put(difference0 + x, first - at<Lanes>(lower0 + x), stream);
      put(difference1 + x, second - at<Lanes>(lower1 + x), stream);
    }
  }
  for (; x < width; ++x) {
    float first, second;
    symmetricSumTwoRows(rows, taps, r, x, first, second);
    out0[x] = first;
    out1[x] = second;
    if (difference0 != nullptr) {
      difference0[x] = first - lower0[x];
      difference1[x] = second - lower1[x];
    }
  }
}

// out[i] = Σ_k taps[k]·from[i + k] for i < count with symmetric taps, the values of
// convolveRows on the rows from + k.
QUINTREL_VECTOR_CLONES
void convolveAlongRow(float* __restrict out, const float* from, const float* __restrict taps, int tapCount, int count,
                      bool mayStream) {
  const int r = tapCount / 2;
  convolveSymmetric(out, AlongRow{from + r}, taps, r, count, mayStream && streamable(out), nullptr, nullptr);
}

// Blurs one row along x into out, with the symmetric extension at both ends. padded holds
// 6·radius floats and rowStarts room for tapCount pointers. Outputs whose taps stay
// inside the row read it in place; only the radius outputs at each end read a short mirrored
// copy. Each output's sum is the same wherever the row is split. A row that the vertical
// half reads straight away (intermediate) stays in cache.
void blurRowX(const float* row, int width, const float* taps, int tapCount, bool isSymmetric, float* padded,
              const float** rowStarts, float* out, bool intermediate) {
  const int radius = tapCount / 2;
  const auto convolve = [&](const float* from, int count, float* to) {
    if (isSymmetric) {
      convolveAlongRow(to, from, taps, tapCount, count, !intermediate);
      return;
    }
    for (int k = 0; k < tapCount; ++k) rowStarts[k] = from + k;
    convolveRows(to, rowStarts, taps, tapCount, count, false);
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
               scratch.rowStarts.data(), destination + y * static_cast<std::size_t>(width), false);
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
  // The 2·radius rows around each band are blurred along x by both bands that need them: two
  // bands per thread keep that to a few percent and still let a thread that falls behind hand
  // a band to the other (four a thread: the scale space about 1 ms slower a screen; one a
  // thread: no faster than two).
  const int threads = static_cast<int>(args.pool->threadCount());
  const int bandRows = std::max({64, 4 * radius, (height + 2 * threads - 1) / (2 * threads)});
  const int bands = (height + bandRows - 1) / bandRows;
  // Rows blurred along x wait in a ring of tapCount + 1 rows, small enough to stay in cache:
  // each pair of output rows needs two new ones.
  const int ringRows = tapCount + 1;
  args.pool->parallelFor(static_cast<std::size_t>(bands), [&](std::size_t begin, std::size_t end) {
    RowScratch scratch(tapCount);
    std::vector<float> ring(static_cast<std::size_t>(ringRows) * w);
    std::vector<float> unkept(destination == nullptr ? 2 * w : 0);
    std::vector<const float*> rows(static_cast<std::size_t>(tapCount + 1));
    for (std::size_t b = begin; b < end; ++b) {
      const int y0 = static_cast<int>(b) * bandRows;
      const int y1 = std::min(height, y0 + bandRows);
      // Band row j is source row y0 − radius + j blurred along x (mirrored past the edges).
      int blurred = 0;
      const auto bandRow = [&](int j) { return ring.data() + static_cast<std::size_t>(j % ringRows) * w; };
      for (int y = y0; y < y1; y += 2) {
        const int count = std::min(2, y1 - y);
        for (; blurred < y - y0 + tapCount + count - 1; ++blurred) {
          const int sourceRow = mirror(y0 - radius + blurred, height);
          blurRowX(source + static_cast<std::size_t>(sourceRow) * w, width, taps, tapCount, isSymmetric,
                   scratch.padded.data(), scratch.rowStarts.data(), bandRow(blurred), true);
        }
        for (int k = 0; k < tapCount + count - 1; ++k) rows[static_cast<std::size_t>(k)] = bandRow(y - y0 + k);
        const auto output = [&](int row) {
          return destination != nullptr ? destination + static_cast<std::size_t>(row) * w
                                        : unkept.data() + static_cast<std::size_t>(row - y) * w;
        };
        const auto lower = [&](int row) { return differences != nullptr ? source + static_cast<std::size_t>(row) * w : nullptr; };
        const auto differenceRow = [&](int row) {
          return differences != nullptr ? differences + static_cast<std::size_t>(row) * w : nullptr;
        };
        if (count == 2) {
          convolveRowPair(output(y), output(y + 1), rows.data(), taps, tapCount, width, isSymmetric, lower(y), lower(y + 1),
                          differenceRow(y), differenceRow(y + 1));
        } else {
          convolveRows(output(y), rows.data(), taps, tapCount, width, isSymmetric, lower(y), differenceRow(y));
        }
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

// out[x] = row[x0[x]] + fx[x]·(row[x1[x]] − row[x0[x]]): one input row interpolated along x.
QUINTREL_VECTOR_CLONES
void interpolateRow(const float* __restrict row, const int* __restrict x0, const int* __restrict x1, const float* __restrict fx,
                    int count, float* __restrict out) {
  for (int x = 0; x < count; ++x) out[x] = row[x0[x]] + fx[x] * (row[x1[x]] - row[x0[x]]);
}

// out[x] = a[x] + fy·(b[x] − a[x]).
QUINTREL_VECTOR_CLONES
void blendRows(const float* __restrict a, const float* __restrict b, float fy, int count, float* __restrict out) {
  for (int x = 0; x < count; ++x) out[x] = a[x] + fy * (b[x] - a[x]);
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
    // Input rows interpolated along x, two at a time: neighbouring output rows read the same
    // pair, or the next pair shares one row with it.
    std::vector<float> interpolated[2] = {std::vector<float>(x0.size()), std::vector<float>(x0.size())};
    int heldRow[2] = {-1, -1};
    const auto alongX = [&](int inputRow, int keptRow) -> const float* {
      for (int i = 0; i < 2; ++i) {
        if (heldRow[i] == inputRow) return interpolated[i].data();
      }
      const int slot = heldRow[0] == keptRow ? 1 : 0;
      interpolateRow(source + static_cast<std::size_t>(inputRow) * static_cast<std::size_t>(inWidth), x0.data(), x1.data(),
                     fx.data(), outWidth, interpolated[slot].data());
      heldRow[slot] = inputRow;
      return interpolated[slot].data();
    };
    for (std::size_t y = begin; y < end; ++y) {
      const float position = static_cast<float>(y) * scaleY;
      const int top = static_cast<int>(position);
      const float fy = position - static_cast<float>(top);
      const int row0 = mirror(top, inHeight), row1 = mirror(top + 1, inHeight);
      const float* a = alongX(row0, row1);
      const float* b = alongX(row1, row0);
      blendRows(a, b, fy, outWidth, destination + y * static_cast<std::size_t>(outWidth));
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
