// CPU implementations of the keypoint and descriptor kernel functions, after Rey-Otero and
// Delbracio, "Anatomy of the SIFT Method" (IPOL 2014); symbols follow the paper.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/Precondition.h"
#include "imagefeatures/SIFTRecords.h"
#include "imagefeatures/compute/CpuKernelArguments.h"
#include "imagefeatures/kernels/ImageFeatureKernels.h"
#include "imagefeatures/kernels/KernelSupport.h"

namespace quintrel::kernels {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Reads samples of one slice stack with (x, y, s) addressing.
struct Stack {
  const CpuTexture& texture;
  std::size_t width;
  float operator()(int x, int y, int s) const {
    return texture.floats(s)[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }
};

// Plain selects rather than std::max/std::min keep the extremum loop vectorisable.
inline void extendRange(float n, float& mx, float& mn) {
  mx = n > mx ? n : mx;
  mn = n < mn ? n : mn;
}

// Flags the samples x = 1 … width − 2 of one row of slice s that are strict extrema of their
// 3 × 3 × 3 neighbourhood and pass the pre-filter: a maximum at or above +threshold or a
// minimum at or below −threshold. below, here and above point at row y − 1 of slices s − 1,
// s and s + 1. The neighbourhood is taken column by column: first the extremes of each
// column's eight samples other than the row's own (into high and low, width floats each),
// then for each sample those of its own column and of the two beside it, each with their
// ninth sample. Every sample is tested without branches, so both loops vectorise; that is
// cheaper than an early-exit comparison in busy pictures such as text on a screen. Returns
// the number of flags set. Flags are 32-bit like the samples so the loop keeps one lane width.
QUINTREL_VECTOR_CLONES
int flagExtremaInRow(const float* __restrict below, const float* __restrict here, const float* __restrict above,
                     std::size_t width, float threshold, float* __restrict high, float* __restrict low,
                     std::int32_t* __restrict flags) {
  const float* __restrict b0 = below;
  const float* __restrict b1 = below + width;
  const float* __restrict b2 = below + 2 * width;
  const float* __restrict h0 = here;
  const float* __restrict h1 = here + width;
  const float* __restrict h2 = here + 2 * width;
  const float* __restrict a0 = above;
  const float* __restrict a1 = above + width;
  const float* __restrict a2 = above + 2 * width;
  for (std::size_t x = 0; x < width; ++x) {
    float mx = h0[x], mn = h0[x];
    extendRange(h2[x], mx, mn);
    extendRange(b0[x], mx, mn);
    extendRange(b1[x], mx, mn);
    extendRange(b2[x], mx, mn);
    extendRange(a0[x], mx, mn);
    extendRange(a1[x], mx, mn);
    extendRange(a2[x], mx, mn);
    high[x] = mx;
    low[x] = mn;
  }
  int flagged = 0;
  for (std::size_t x = 1; x + 1 < width; ++x) {
    const float v = h1[x];
    float mx = high[x], mn = low[x];
    mx = high[x - 1] > mx ? high[x - 1] : mx;
    mn = low[x - 1] < mn ? low[x - 1] : mn;
    mx = high[x + 1] > mx ? high[x + 1] : mx;
    mn = low[x + 1] < mn ? low[x + 1] : mn;
    extendRange(h1[x - 1], mx, mn);
    extendRange(h1[x + 1], mx, mn);
    const std::int32_t flag = ((v >= threshold) & (v > mx)) | ((v <= -threshold) & (v < mn));
    flags[x] = flag;
    flagged += flag;
  }
  return flagged;
}

// Weighted magnitude and orientation of one gradient.
inline void polarSample(float gx, float gy, float weight, float& magnitude, float& angle) {
  magnitude = std::sqrt(gx * gx + gy * gy) * weight;
  angle = angle0To2Pi(gy, gx);
}

QUINTREL_VECTOR_CLONES
void polarInterior(const float* __restrict row, const float* __restrict up, const float* __restrict down,
                   const float* __restrict weights, int count, float* __restrict magnitude, float* __restrict angle) {
#pragma GCC ivdep
  for (int i = 0; i < count; ++i) {
    polarSample(0.5f * (row[i + 1] - row[i - 1]), 0.5f * (down[i] - up[i]), weights[i], magnitude[i], angle[i]);
  }
}

// Magnitude (times a weight) and orientation of the gradients of samples m0 … m0 + count − 1
// of row y of a Gaussian level, into contiguous arrays. The gradient is the halved centred
// difference with the symmetric extension at the borders; up and down are rows y − 1 and
// y + 1 after that extension.
void polarRow(const float* row, const float* up, const float* down, int width, const float* weights, int m0, int count,
              float* magnitude, float* angle) {
  const int end = m0 + count;
  // Patch rows lie a whole level row apart, too far for the hardware to foresee: ask for the
  // row two below this one's lower neighbour while this one is taken. The address is only a
  // hint (it may lie past the level, which a prefetch ignores), so it is formed as an integer.
  const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(down) + 2 * (reinterpret_cast<std::uintptr_t>(down) -
                                                                              reinterpret_cast<std::uintptr_t>(row));
  for (int i = m0; i < end + 15; i += 16) {
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + sizeof(float) * static_cast<std::uintptr_t>(std::min(i, end - 1))));
  }
  // Samples 1 … width − 2 have both horizontal neighbours; the outermost columns mirror.
  const int first = std::max(m0, 1), last = std::min(end, width - 1);
  if (first < last) {
    polarInterior(row + first, up + first, down + first, weights + (first - m0), last - first, magnitude + (first - m0),
                  angle + (first - m0));
  }
  // The interior never includes columns 0 and width − 1 (one and the same when width is 1).
  for (const int x : {0, width - 1}) {
    if (x >= m0 && x < end) {
      const int i = x - m0;
      polarSample(0.5f * (row[mirror(x + 1, width)] - row[mirror(x - 1, width)]), 0.5f * (down[x] - up[x]), weights[i],
                  magnitude[i], angle[i]);
    }
    if (width == 1) break;
  }
}

// The trilinear spread of each patch sample, kept as moments: a sample adds to one cell only,
// the cell (⌊bx⌋, ⌊by⌋) it falls in, but there it adds its weight times 1, fx, fy and fx·fy
// for each of its two orientation bins. The shares of the four cells around it follow from
// those four moments once the patch is done ((1 − fx)(1 − fy) = 1 − fx − fy + fx·fy, and so
// on), so each sample is one addition of eight neighbouring floats. The grid has a cell for
// every ⌊b⌋ from −1 to n_hist − 1 per axis and a spare orientation bin after the last, so no
// bounds tests are needed.
constexpr int kMomentCount = 4;
constexpr int kMomentSide = SIFTKernelConstants::descriptorHistogramsPerAxis + 1;
constexpr int kCellStride = (SIFTKernelConstants::descriptorOrientationBins + 1) * kMomentCount;

using FloatOctet = float __attribute__((vector_size(32), aligned(4), may_alias));

// For samples i of one patch row (dx = dx0 + i·δ from the keypoint, dy fixed): the position
// in the descriptor grid of the patch rotated to θ, and from it offset[i], the first of the
// sample's eight grid entries, and weights[8·i + j], what it adds to entry j, from the
// weighted gradient magnitude: contribution[i] is that magnitude times wy, or zero for samples
// outside the rotated square. One branch-free pass, so it vectorises. Nothing reads the
// contributions back, but without that store GCC 12 vectorises this loop far worse
// (measured: descriptors a sixth slower).
QUINTREL_VECTOR_CLONES
void spreadShares(const float* __restrict magnitude, const float* __restrict angle, int count, float dx0, float delta,
                  float dy, float c, float s, float limit, float inverseBinWidth, float centreOffset, float theta, float wy,
                  float* __restrict contribution, std::int32_t* __restrict offset, float* __restrict weights) {
  constexpr int nHist = SIFTKernelConstants::descriptorHistogramsPerAxis;
  constexpr int nOri = SIFTKernelConstants::descriptorOrientationBins;
  constexpr float kOrientationScale = nOri / kTwoPi;
#pragma GCC ivdep
  for (int i = 0; i < count; ++i) {
    const float dx = dx0 + static_cast<float>(i) * delta;
    // Patch coordinates in units of σ, rotated to the reference orientation.
    const float xHat = dx * c + dy * s;
    const float yHat = -dx * s + dy * c;
    const bool inside = std::fabs(xHat) < limit && std::fabs(yHat) < limit;
    const float weighted = inside ? wy * magnitude[i] : 0.0f;
    contribution[i] = weighted;
    float a = angle[i] - theta;
    a = a < 0 ? a + kTwoPi : a;
    a = a >= kTwoPi ? a - kTwoPi : a;
    const float bx = xHat * inverseBinWidth + centreOffset;
    const float by = yHat * inverseBinWidth + centreOffset;
    const float bo = a * kOrientationScale;
    // ⌊v⌋ as a truncation and a compare. Inside the patch −1 < bx, by < n_hist; the clamp
    // guards against rounding and keeps samples outside it (which add nothing) in the grid.
    int ix = static_cast<int>(bx);
    ix -= bx < static_cast<float>(ix) ? 1 : 0;
    ix = ix < -1 ? -1 : (ix > nHist - 1 ? nHist - 1 : ix);
    int iy = static_cast<int>(by);
    iy -= by < static_cast<float>(iy) ? 1 : 0;
    iy = iy < -1 ? -1 : (iy > nHist - 1 ? nHist - 1 : iy);
    int io = static_cast<int>(bo);
    const float fx = bx - static_cast<float>(ix);
    const float fy = by - static_cast<float>(iy);
    const float fo = bo - static_cast<float>(io);
    io = io >= nOri ? io - nOri : io;
    offset[i] = ((iy + 1) * kMomentSide + (ix + 1)) * kCellStride + io * kMomentCount;
    const float lowBin = (1 - fo) * weighted, highBin = fo * weighted;
    const float fxy = fx * fy;
    float* share = weights + 8 * i;
    share[0] = lowBin;
    share[1] = lowBin * fx;
    share[2] = lowBin * fy;
    share[3] = lowBin * fxy;
    share[4] = highBin;
    share[5] = highBin * fx;
    share[6] = highBin * fy;
    share[7] = highBin * fxy;
  }
}

// For the patch rows n0 … n1 (row n lies dy = n·δ − y from the keypoint at (x, y)), the
// samples [first[j], last[j]] of row n0 + j, within columns m0 … m1, for which both rotated
// coordinates stay within ±limit: |dx·c + dy·s| < limit and |−dx·s + dy·c| < limit, with one
// sample to spare at each end; first > last for a row that misses the turned square. Every
// row at once and without branches, so it vectorises (the per-row form was a sixth of the
// descriptor time in the baseline build's rounding and divisions); the clones use no fused
// multiply-add, so each span is the one the row computed alone.
QUINTREL_UNFUSED_VECTOR_CLONES
void rotatedRowSpans(int n0, int n1, float delta, float x, float y, float c, float s, float limit, int m0, int m1,
                     std::int32_t* __restrict first, std::int32_t* __restrict last) {
  constexpr float kFlat = 1e-12f;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const bool flatC = std::fabs(c) < kFlat, flatS = std::fabs(s) < kFlat;
  for (int j = 0; j <= n1 - n0; ++j) {
    const float dy = static_cast<float>(n0 + j) * delta - y;
    // |dx·c + dy·s| < limit: dx between (±limit − dy·s)/c, or every dx when c is flat and
    // |dy·s| < limit.
    const float offsetC = dy * s;
    const float a1 = (-limit - offsetC) / c, b1 = (limit - offsetC) / c;
    float low = flatC ? -kInfinity : (a1 > b1 ? b1 : a1);
    float high = flatC ? kInfinity : (a1 > b1 ? a1 : b1);
    const bool insideC = flatC ? std::fabs(offsetC) < limit : true;
    // |−dx·s + dy·c| < limit, the same way.
    const float offsetS = dy * c;
    const float a2 = (-limit - offsetS) / -s, b2 = (limit - offsetS) / -s;
    const float low2 = a2 > b2 ? b2 : a2, high2 = a2 > b2 ? a2 : b2;
    low = flatS ? low : (low < low2 ? low2 : low);
    high = flatS ? high : (high2 < high ? high2 : high);
    const bool insideS = flatS ? std::fabs(offsetS) < limit : low <= high;
    const bool inside = insideC && insideS;
    // Outside, the bounds may be huge: they are not converted.
    const float lowSample = inside ? (x + low) / delta : 0.0f;
    const float highSample = inside ? (x + high) / delta : 0.0f;
    const int from = static_cast<int>(std::ceil(lowSample)) - 1, to = static_cast<int>(std::floor(highSample)) + 1;
    first[j] = inside ? (from > m0 ? from : m0) : m1 + 1;
    last[j] = inside ? (to < m1 ? to : m1) : m1;
  }
}

// The descriptor's moment grid. Four copies: neighbouring samples mostly feed the same
// entries, and taking the copies in turn lets each addition start before the previous
// samples' have been stored (four against two: descriptors 46.7 to 45.7 ms a screen).
constexpr int kGridSize = kMomentSide * kMomentSide * kCellStride;
constexpr int kGridCopies = 4;

// The 128 features from the moment grid: each cell's histogram gathered from the moments of
// the four cells whose samples reach it, the spare bin folded back onto bin 0, clamped at 0.2
// of the norm and quantised.
QUINTREL_VECTOR_CLONES
void quantisedFeatures(const float* grid, std::int32_t* features) {
  constexpr int nHist = SIFTKernelConstants::descriptorHistogramsPerAxis;
  constexpr int nOri = SIFTKernelConstants::descriptorOrientationBins;
  constexpr int featureCount = nHist * nHist * nOri;
  static_assert(featureCount == SIFTDescriptorResult::kFeatureCount);
  float moments[kGridSize];
  static_assert(kGridCopies == 4);
  for (int k = 0; k < kGridSize; ++k) {
    moments[k] = (grid[k] + grid[k + kGridSize]) + (grid[k + 2 * kGridSize] + grid[k + 3 * kGridSize]);
  }
  // Moments 1, fx, fy, fx·fy of orientation bin o in the cell of grid index (gy, gx) = (⌊by⌋ + 1, ⌊bx⌋ + 1).
  const auto moment = [&](int gy, int gx, int o, int m) {
    return moments[(gy * kMomentSide + gx) * kCellStride + o * kMomentCount + m];
  };
  // Cell (r, c) takes (1 − fx)(1 − fy) from the samples that fall in it, fx(1 − fy) from those
  // in the cell to its left, (1 − fx)fy from the cell above and fx·fy from the one above left.
  const auto share = [&](int r, int c, int o) {
    return (moment(r + 1, c + 1, o, 0) - moment(r + 1, c + 1, o, 1) - moment(r + 1, c + 1, o, 2) + moment(r + 1, c + 1, o, 3)) +
           (moment(r + 1, c, o, 1) - moment(r + 1, c, o, 3)) + (moment(r, c + 1, o, 2) - moment(r, c + 1, o, 3)) +
           moment(r, c, o, 3);
  };
  float histogram[featureCount];
  for (int r = 0; r < nHist; ++r) {
    for (int c = 0; c < nHist; ++c) {
      float* out = histogram + (r * nHist + c) * nOri;
      for (int b = 0; b < nOri; ++b) out[b] = share(r, c, b);
      out[0] += share(r, c, nOri);
    }
  }
  float norm = 0;
  for (const float h : histogram) norm += h * h;
  norm = std::sqrt(norm);
  const float clamp = 0.2f * norm;
  float clampedNorm = 0;
  for (float& h : histogram) {
    // Rounding in the moments can leave an empty entry a hair below zero.
    h = std::clamp(h, 0.0f, clamp);
    clampedNorm += h * h;
  }
  clampedNorm = std::sqrt(clampedNorm);
  for (int k = 0; k < featureCount; ++k) {
    features[k] = clampedNorm > 0 ? std::min(255, static_cast<int>(512.0f * histogram[k] / clampedNorm)) : 0;
  }
}

// Adds each sample's eight entries to the grid, alternating between the copies. Samples outside
// the rotated square add zeros, which is cheaper than testing for them.
QUINTREL_VECTOR_CLONES
void spreadSamples(const std::int32_t* __restrict offset, const float* __restrict weights, int count, float* __restrict grid) {
  for (int i = 0; i < count; ++i) {
    at<FloatOctet>(grid + (i % kGridCopies) * kGridSize + offset[i]) += at<FloatOctet>(weights + 8 * i);
  }
}

// Polar gradients of a keypoint's rows, each over one span [first, first + span), taken once
// and handed to every orientation whose own span of the row lies inside.
class RowGradients {
 public:
  // Rows 0 … rows − 1; a row without samples has first > last.
  void clear(std::size_t rows) {
    first_.assign(rows, std::numeric_limits<int>::max());
    last_.assign(rows, std::numeric_limits<int>::min());
  }
  void include(std::size_t row, int first, int last) {
    first_[row] = std::min(first_[row], first);
    last_[row] = std::max(last_[row], last);
  }
  // Takes each row's gradients with polar(row, first, span, magnitudes, angles).
  template <typename Polar>
  void take(const Polar& polar) {
    const std::size_t rows = first_.size();
    start_.assign(rows + 1, 0);
    for (std::size_t row = 0; row < rows; ++row) {
      const int span = last_[row] >= first_[row] ? last_[row] - first_[row] + 1 : 0;
      start_[row + 1] = start_[row] + static_cast<std::size_t>(span);
    }
    magnitudes_.resize(start_[rows]);
    angles_.resize(start_[rows]);
    for (std::size_t row = 0; row < rows; ++row) {
      const int span = static_cast<int>(start_[row + 1] - start_[row]);
      if (span > 0) polar(row, first_[row], span, magnitudes_.data() + start_[row], angles_.data() + start_[row]);
    }
  }
  // The gradients of row from sample first on.
  const float* magnitudes(std::size_t row, int first) const { return magnitudes_.data() + at(row, first); }
  const float* angles(std::size_t row, int first) const { return angles_.data() + at(row, first); }

 private:
  std::size_t at(std::size_t row, int first) const { return start_[row] + static_cast<std::size_t>(first - first_[row]); }

  std::vector<int> first_, last_;
  std::vector<std::size_t> start_;
  std::vector<float> magnitudes_, angles_;
};

}  // namespace

// Texture 0: the difference stack. Buffer 0: the extrema list; buffer 1: its counter. The
// candidates are collected per row and appended in scan order, so the list is the same on
// every run; an index is reserved only while the list has room, so the counter never
// exceeds the list's capacity.
void siftExtremaList(const CpuKernelArguments& args) {
  const CpuTexture& dog = args.texture(0);
  QUINTREL_PRECONDITION(dog.pixelFormat() == PixelFormat::r32Float, "extrema input must be r32Float");
  auto* output = args.buffer<SIFTExtremaResult>(0);
  const std::size_t capacity = args.capacity<SIFTExtremaResult>(0);
  auto* counter = args.buffer<std::int32_t>(1);
  const std::size_t width = static_cast<std::size_t>(dog.width());
  const std::size_t height = static_cast<std::size_t>(dog.height());
  const int slices = dog.arrayLength();
  if (width < 3 || height < 3 || slices < 3) return;
  const std::size_t interiorRows = height - 2;
  const std::size_t rowCount = static_cast<std::size_t>(slices - 2) * interiorRows;
  // The published pre-filter: |w| below 0.8·C_DoG cannot pass the threshold after refinement.
  const float threshold = SIFTKernelConstants::extremumPrefilterFraction * SIFTKernelConstants::differenceOfGaussiansThreshold;
  // found[r] holds the candidates of row r in scan order: scale by scale, row by row.
  std::vector<std::vector<SIFTExtremaResult>> found(rowCount);
  // A worker takes a row y of every scale at once: the three rows around it of each
  // difference slice are read from memory once and then stay in cache for all the scales that
  // use that slice, instead of being read again for each of them.
  args.pool->parallelFor(interiorRows, [&](std::size_t begin, std::size_t end) {
    std::vector<std::int32_t> flags(width, 0);
    std::vector<float> high(width), low(width);
    for (std::size_t row = begin; row < end; ++row) {
      const std::size_t y = 1 + row;
      const std::size_t above = (y - 1) * width;
      for (int s = 1; s + 1 < slices; ++s) {
        int remaining = flagExtremaInRow(dog.floats(s - 1) + above, dog.floats(s) + above, dog.floats(s + 1) + above,
                                         width, threshold, high.data(), low.data(), flags.data());
        auto& candidates = found[static_cast<std::size_t>(s - 1) * interiorRows + row];
        for (std::size_t x = 1; remaining > 0; ++x) {
          if (flags[x] == 0) continue;
          candidates.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), s});
          --remaining;
        }
      }
    }
  }, 2);
  std::size_t next = static_cast<std::size_t>(std::max<std::int32_t>(0, *counter));
  for (const auto& row : found) {
    for (const auto& extremum : row) {
      if (next >= capacity) break;
      output[next++] = extremum;
    }
  }
  *counter = static_cast<std::int32_t>(next);
}

// Texture 0: the gradient stack (rg32Float), texture 1: the Gaussian stack; buffer 0: the
// first slice, the grid's depth the number of slices. Centred differences, halved, with the
// symmetric extension at the borders.
void siftGradient(const CpuKernelArguments& args) {
  CpuTexture& output = args.texture(0);
  const CpuTexture& input = args.texture(1);
  QUINTREL_PRECONDITION(input.pixelFormat() == PixelFormat::r32Float, "gradient input must be r32Float");
  QUINTREL_PRECONDITION(output.pixelFormat() == PixelFormat::rg32Float, "gradient output must be rg32Float");
  QUINTREL_PRECONDITION(input.width() == output.width() && input.height() == output.height() &&
                            input.arrayLength() == output.arrayLength(),
                        "gradient input and output must have the same size and slice count");
  const int firstSlice = *args.buffer<std::int32_t>(0);
  const std::size_t sliceCount = args.threadsPerGrid.depth;
  QUINTREL_PRECONDITION(firstSlice >= 0 && static_cast<std::size_t>(firstSlice) + sliceCount <= static_cast<std::size_t>(input.arrayLength()),
                        "gradient slices outside the stack");
  const int width = input.width();
  const int height = input.height();
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t rows = static_cast<std::size_t>(height) * sliceCount;
  args.pool->parallelFor(rows, [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      const int slice = firstSlice + static_cast<int>(r / static_cast<std::size_t>(height));
      const int y = static_cast<int>(r % static_cast<std::size_t>(height));
      const float* plane = input.floats(slice);
      const float* __restrict row = plane + static_cast<std::size_t>(y) * w;
      const float* __restrict up = plane + static_cast<std::size_t>(mirror(y - 1, height)) * w;
      const float* __restrict down = plane + static_cast<std::size_t>(mirror(y + 1, height)) * w;
      float* __restrict out = output.floats(slice) + static_cast<std::size_t>(y) * w * 2;
#pragma GCC ivdep
      for (std::size_t x = 1; x + 1 < w; ++x) {
        out[2 * x] = 0.5f * (row[x + 1] - row[x - 1]);
        out[2 * x + 1] = 0.5f * (down[x] - up[x]);
      }
      for (const int x : {0, width - 1}) {
        const std::size_t i = static_cast<std::size_t>(x);
        out[2 * i] = 0.5f * (row[mirror(x + 1, width)] - row[mirror(x - 1, width)]);
        out[2 * i + 1] = 0.5f * (down[i] - up[i]);
      }
    }
  }, 8);
}

// Buffer 0: output list, buffer 1: input list, buffer 2: parameters; texture 0: the
// difference stack. Quadratic refinement of each extremum (the paper's Algorithm 7).
void siftInterpolate(const CpuKernelArguments& args) {
  const CpuTexture& dog = args.texture(0);
  QUINTREL_PRECONDITION(dog.pixelFormat() == PixelFormat::r32Float, "interpolation input must be r32Float");
  const std::size_t count = args.threadsPerGrid.width;
  auto* output = args.buffer<SIFTInterpolateOutputKeypoint>(0, count);
  const auto* input = args.buffer<SIFTInterpolateInputKeypoint>(1, count);
  const SIFTInterpolateParameters p = *args.buffer<SIFTInterpolateParameters>(2);
  QUINTREL_PRECONDITION(p.width == dog.width() && p.height == dog.height(), "interpolation parameters name another size");
  const Stack D{dog, static_cast<std::size_t>(dog.width())};
  const int lastScale = dog.arrayLength() - 2;
  const auto interior = [&](int x, int y, int s) {
    return x >= 1 && x <= p.width - 2 && y >= 1 && y <= p.height - 2 && s >= 1 && s <= lastScale;
  };
  args.pool->parallelFor(count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      int x = input[i].x, y = input[i].y, s = input[i].scale;
      SIFTInterpolateOutputKeypoint result{};
      bool converged = false;
      float alpha[3] = {0, 0, 0};
      float gradient[3] = {0, 0, 0};
      for (int moves = 0; interior(x, y, s);) {
        const float v = D(x, y, s);
        gradient[0] = 0.5f * (D(x + 1, y, s) - D(x - 1, y, s));
        gradient[1] = 0.5f * (D(x, y + 1, s) - D(x, y - 1, s));
        gradient[2] = 0.5f * (D(x, y, s + 1) - D(x, y, s - 1));
        const float hxx = D(x + 1, y, s) + D(x - 1, y, s) - 2 * v;
        const float hyy = D(x, y + 1, s) + D(x, y - 1, s) - 2 * v;
        const float hss = D(x, y, s + 1) + D(x, y, s - 1) - 2 * v;
        const float hxy = 0.25f * (D(x + 1, y + 1, s) - D(x + 1, y - 1, s) - D(x - 1, y + 1, s) + D(x - 1, y - 1, s));
        const float hxs = 0.25f * (D(x + 1, y, s + 1) - D(x + 1, y, s - 1) - D(x - 1, y, s + 1) + D(x - 1, y, s - 1));
        const float hys = 0.25f * (D(x, y + 1, s + 1) - D(x, y + 1, s - 1) - D(x, y - 1, s + 1) + D(x, y - 1, s - 1));
        // α = −H⁻¹ g through the adjugate of the symmetric 3 × 3 Hessian.
        const float a00 = hyy * hss - hys * hys, a01 = hxs * hys - hxy * hss, a02 = hxy * hys - hxs * hyy;
        const float a11 = hxx * hss - hxs * hxs, a12 = hxy * hxs - hxx * hys, a22 = hxx * hyy - hxy * hxy;
        const float det = hxx * a00 + hxy * a01 + hxs * a02;
        if (det == 0 || !std::isfinite(det)) break;
        alpha[0] = -(a00 * gradient[0] + a01 * gradient[1] + a02 * gradient[2]) / det;
        alpha[1] = -(a01 * gradient[0] + a11 * gradient[1] + a12 * gradient[2]) / det;
        alpha[2] = -(a02 * gradient[0] + a12 * gradient[1] + a22 * gradient[2]) / det;
        const float largest = std::max({std::fabs(alpha[0]), std::fabs(alpha[1]), std::fabs(alpha[2])});
        if (largest <= p.maxOffset) {
          converged = true;
          break;
        }
        if (moves == p.maxIterations || !std::isfinite(largest)) break;
        x += static_cast<int>(std::lround(alpha[0]));
        y += static_cast<int>(std::lround(alpha[1]));
        s += static_cast<int>(std::lround(alpha[2]));
        ++moves;
      }
      result.scale = s;
      result.relativeX = x;
      result.relativeY = y;
      if (converged) {
        const float value = D(x, y, s) + 0.5f * (gradient[0] * alpha[0] + gradient[1] * alpha[1] + gradient[2] * alpha[2]);
        const float hxx = D(x + 1, y, s) + D(x - 1, y, s) - 2 * D(x, y, s);
        const float hyy = D(x, y + 1, s) + D(x, y - 1, s) - 2 * D(x, y, s);
        const float hxy = 0.25f * (D(x + 1, y + 1, s) - D(x + 1, y - 1, s) - D(x - 1, y + 1, s) + D(x - 1, y - 1, s));
        const float trace = hxx + hyy;
        const float det = hxx * hyy - hxy * hxy;
        // Lowe's edge test; a non-positive determinant means curvatures of opposite sign (a
        // saddle), which is not a blob either.
        const float edgeLimit = (p.edgeThreshold + 1) * (p.edgeThreshold + 1) / p.edgeThreshold;
        const bool notEdge = det > 0 && trace * trace / det < edgeLimit;
        result.converged = (std::fabs(value) >= p.dogThreshold && notEdge) ? 1 : 0;
        result.subScale = alpha[2];
        result.absoluteX = p.octaveDelta * (static_cast<float>(x) + alpha[0]);
        result.absoluteY = p.octaveDelta * (static_cast<float>(y) + alpha[1]);
        result.value = value;
        result.alphaX = alpha[0];
        result.alphaY = alpha[1];
        result.alphaZ = alpha[2];
      }
      output[i] = result;
    }
  }, 64);
}

// Buffer 0: output list, buffer 1: input list, buffer 2: parameters; texture 0: the
// Gaussian stack, whose gradients are taken where needed. The paper's Algorithm 11 with
// orientations in radians, [0, 2π), measured
// from +x towards +y (image rows grow downwards).
void siftOrientation(const CpuKernelArguments& args) {
  const CpuTexture& gaussians = args.texture(0);
  QUINTREL_PRECONDITION(gaussians.pixelFormat() == PixelFormat::r32Float, "orientation input must be r32Float");
  const std::size_t count = args.threadsPerGrid.width;
  auto* output = args.buffer<SIFTOrientationResult>(0, count);
  const auto* input = args.buffer<SIFTOrientationKeypoint>(1, count);
  const SIFTOrientationParameters p = *args.buffer<SIFTOrientationParameters>(2);
  const int width = gaussians.width();
  const int height = gaussians.height();
  const auto levelRow = [&](const float* plane, int y) {
    return plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  };
  constexpr int bins = SIFTKernelConstants::orientationBins;
  args.pool->parallelFor(count, [&](std::size_t begin, std::size_t end) {
    std::vector<float> ex, ey, magnitudes, angles;
    for (std::size_t i = begin; i < end; ++i) {
      const SIFTOrientationKeypoint& keypoint = input[i];
      SIFTOrientationResult& result = output[i];
      result.keypoint = keypoint.index;
      result.count = 0;
      QUINTREL_PRECONDITION(keypoint.scale >= 0 && keypoint.scale < gaussians.arrayLength(), "keypoint scale outside the stack");
      const float x = static_cast<float>(keypoint.absoluteX);
      const float y = static_cast<float>(keypoint.absoluteY);
      const float windowSigma = p.lambda * keypoint.sigma;  // λ_ori·σ, in input pixels
      const float radius = 3 * windowSigma;
      const int m0 = std::max(0, static_cast<int>(std::ceil((x - radius) / p.delta)));
      const int m1 = std::min(width - 1, static_cast<int>(std::floor((x + radius) / p.delta)));
      const int n0 = std::max(0, static_cast<int>(std::ceil((y - radius) / p.delta)));
      const int n1 = std::min(height - 1, static_cast<int>(std::floor((y + radius) / p.delta)));
      if (m1 < m0 || n1 < n0) continue;
      // The Gaussian window factorises, so its weights are two short tables.
      const float denominator = -1.0f / (2 * windowSigma * windowSigma);
      ex.resize(static_cast<std::size_t>(m1 - m0 + 1));
      ey.resize(static_cast<std::size_t>(n1 - n0 + 1));
      for (int m = m0; m <= m1; ++m) {
        const float d = static_cast<float>(m) * p.delta - x;
        ex[static_cast<std::size_t>(m - m0)] = std::exp(d * d * denominator);
      }
      for (int n = n0; n <= n1; ++n) {
        const float d = static_cast<float>(n) * p.delta - y;
        ey[static_cast<std::size_t>(n - n0)] = std::exp(d * d * denominator);
      }
      // Two copies, alternating between neighbouring samples, which mostly fall in the same
      // bin: each addition then need not wait for the previous sample's.
      float histograms[2][bins] = {};
      const float* plane = gaussians.floats(keypoint.scale);
      const int span = m1 - m0 + 1;
      magnitudes.resize(static_cast<std::size_t>(span));
      angles.resize(static_cast<std::size_t>(span));
      for (int n = n0; n <= n1; ++n) {
        polarRow(levelRow(plane, n), levelRow(plane, mirror(n - 1, height)), levelRow(plane, mirror(n + 1, height)), width,
                 ex.data(), m0, span, magnitudes.data(), angles.data());
        const float wy = ey[static_cast<std::size_t>(n - n0)];
        for (int i = 0; i < span; ++i) {
          int bin = static_cast<int>(angles[static_cast<std::size_t>(i)] * (bins / kTwoPi) + 0.5f);
          if (bin >= bins) bin -= bins;
          histograms[i & 1][bin] += wy * magnitudes[static_cast<std::size_t>(i)];
        }
      }
      float histogram[bins];
      for (int k = 0; k < bins; ++k) histogram[k] = histograms[0][k] + histograms[1][k];
      // Circular smoothing; the histogram sits between copies of its two ends, so the loop
      // reads its neighbours without wrapping indices (which compiled to gathers).
      for (int pass = 0; pass < SIFTKernelConstants::orientationSmoothingIterations; ++pass) {
        float wrapped[bins + 2];
        wrapped[0] = histogram[bins - 1];
        std::copy(histogram, histogram + bins, wrapped + 1);
        wrapped[bins + 1] = histogram[0];
        for (int k = 0; k < bins; ++k) histogram[k] = (wrapped[k] + wrapped[k + 1] + wrapped[k + 2]) / 3.0f;
      }
      const float maximum = *std::max_element(histogram, histogram + bins);
      if (!(maximum > 0)) continue;
      for (int k = 0; k < bins; ++k) {
        const float previous = histogram[(k + bins - 1) % bins];
        const float next = histogram[(k + 1) % bins];
        const float h = histogram[k];
        if (!(h > previous && h > next && h >= p.orientationThreshold * maximum)) continue;
        // Vertex of the parabola through the peak and its neighbours.
        const float offset = 0.5f * (previous - next) / (previous - 2 * h + next);
        float theta = kTwoPi * (static_cast<float>(k) + offset) / bins;
        if (theta < 0) theta += kTwoPi;
        if (theta >= kTwoPi) theta -= kTwoPi;
        result.orientations[result.count++] = theta;
      }
    }
  }, 16);
}

// Buffer 0: output list, buffer 1: input list, buffer 2: parameters; texture 0: the
// Gaussian stack, whose gradients are taken where needed. The paper's Algorithm 12: a 4 × 4
// grid of 8-bin histograms over the
// patch rotated to θ, trilinear weights, clamped at 0.2 and quantised. Samples outside the
// octave count as no gradient; `valid` is 0 for such a patch.
void siftDescriptors(const CpuKernelArguments& args) {
  const CpuTexture& gaussians = args.texture(0);
  QUINTREL_PRECONDITION(gaussians.pixelFormat() == PixelFormat::r32Float, "descriptor input must be r32Float");
  const std::size_t count = args.threadsPerGrid.width;
  auto* output = args.buffer<SIFTDescriptorResult>(0, count);
  const auto* input = args.buffer<SIFTDescriptorInput>(1, count);
  const SIFTDescriptorParameters p = *args.buffer<SIFTDescriptorParameters>(2);
  QUINTREL_PRECONDITION(p.width == gaussians.width() && p.height == gaussians.height(), "descriptor parameters name another size");
  constexpr int nHist = SIFTKernelConstants::descriptorHistogramsPerAxis;
  constexpr float lambda = SIFTKernelConstants::lambdaDescriptor;
  const int width = gaussians.width();
  const int height = gaussians.height();
  const auto levelRow = [&](const float* plane, int y) {
    return plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  };
  // Entries that describe one keypoint at several orientations (the host lists them one after
  // the other) share the keypoint's window and its polar gradients: each row's gradients are
  // taken once over the union of the orientations' spans.
  const auto samePlace = [](const SIFTDescriptorInput& a, const SIFTDescriptorInput& b) {
    return a.keypoint == b.keypoint && a.absoluteX == b.absoluteX && a.absoluteY == b.absoluteY &&
           a.scale == b.scale && a.subScale == b.subScale;
  };
  args.pool->parallelFor(count, [&](std::size_t begin, std::size_t end) {
    std::vector<float> ex, ey, magnitudes, angles, contributions, weights;
    std::vector<float> cosines, sines;
    std::vector<std::int32_t> offsets, firsts, lasts;
    // The group's rows: the union of its orientations' spans and their gradients.
    RowGradients sharedRows;
    for (std::size_t groupBegin = begin; groupBegin < end;) {
      const SIFTDescriptorInput& place = input[groupBegin];
      std::size_t groupEnd = groupBegin + 1;
      while (groupEnd < end && samePlace(input[groupEnd], place)) ++groupEnd;
      QUINTREL_PRECONDITION(place.scale >= 0 && place.scale < gaussians.arrayLength(), "keypoint scale outside the stack");
      const float x = static_cast<float>(place.absoluteX);
      const float y = static_cast<float>(place.absoluteY);
      // σ of the keypoint in input pixels, from its scale index and offset.
      const float sigma = (p.delta / SIFTKernelConstants::deltaMinimum) * SIFTKernelConstants::sigmaMinimum *
                          std::exp2((static_cast<float>(place.scale) + place.subScale) / static_cast<float>(p.scalesPerOctave));
      const float halfWidth = std::sqrt(2.0f) * lambda * sigma * (nHist + 1) / nHist;
      const int m0Wanted = static_cast<int>(std::ceil((x - halfWidth) / p.delta));
      const int m1Wanted = static_cast<int>(std::floor((x + halfWidth) / p.delta));
      const int n0Wanted = static_cast<int>(std::ceil((y - halfWidth) / p.delta));
      const int n1Wanted = static_cast<int>(std::floor((y + halfWidth) / p.delta));
      const int m0 = std::max(0, m0Wanted), m1 = std::min(width - 1, m1Wanted);
      const int n0 = std::max(0, n0Wanted), n1 = std::min(height - 1, n1Wanted);
      const int valid = (m0 == m0Wanted && m1 == m1Wanted && n0 == n0Wanted && n1 == n1Wanted) ? 1 : 0;
      const bool inside = m0 <= m1 && n0 <= n1;
      const float limit = lambda * (nHist + 1) / nHist;
      const float inverseBinWidth = nHist / (2 * lambda);
      const float centreOffset = 0.5f * (nHist - 1);
      const float* plane = gaussians.floats(place.scale);
      if (inside) {
        const float windowSigma = lambda * sigma;
        const float denominator = -1.0f / (2 * windowSigma * windowSigma);
        ex.resize(static_cast<std::size_t>(m1 - m0 + 1));
        ey.resize(static_cast<std::size_t>(n1 - n0 + 1));
        for (int m = m0; m <= m1; ++m) {
          const float d = static_cast<float>(m) * p.delta - x;
          ex[static_cast<std::size_t>(m - m0)] = std::exp(d * d * denominator);
        }
        for (int n = n0; n <= n1; ++n) {
          const float d = static_cast<float>(n) * p.delta - y;
          ey[static_cast<std::size_t>(n - n0)] = std::exp(d * d * denominator);
        }
      }
      const auto polar = [&](int n, int first, int span, float* magnitude, float* angle) {
        polarRow(levelRow(plane, n), levelRow(plane, mirror(n - 1, height)), levelRow(plane, mirror(n + 1, height)),
                 width, ex.data() + (first - m0), first, span, magnitude, angle);
      };
      // Scratch for the widest row of the patch, sized once.
      const std::size_t widest = inside ? static_cast<std::size_t>(m1 - m0 + 1) : 0;
      if (magnitudes.size() < widest) {
        magnitudes.resize(widest);
        angles.resize(widest);
        contributions.resize(widest);
        offsets.resize(widest);
        weights.resize(8 * widest);
      }
      // Each entry's cosθ and sinθ divided by σ, and its span of every patch row, entry after
      // entry.
      const std::size_t rows = inside ? static_cast<std::size_t>(n1 - n0 + 1) : 0;
      if (inside) {
        const std::size_t entries = groupEnd - groupBegin;
        cosines.resize(entries);
        sines.resize(entries);
        firsts.resize(rows * entries);
        lasts.resize(firsts.size());
        for (std::size_t k = 0; k < entries; ++k) {
          cosines[k] = std::cos(input[groupBegin + k].theta) / sigma;
          sines[k] = std::sin(input[groupBegin + k].theta) / sigma;
          rotatedRowSpans(n0, n1, p.delta, x, y, cosines[k], sines[k], limit, m0, m1, firsts.data() + k * rows,
                          lasts.data() + k * rows);
        }
      }
      const bool shared = inside && groupEnd - groupBegin > 1;
      if (shared) {
        sharedRows.clear(rows);
        for (std::size_t at = 0; at < firsts.size(); ++at) {
          if (firsts[at] <= lasts[at]) sharedRows.include(at % rows, firsts[at], lasts[at]);
        }
        sharedRows.take([&](std::size_t row, int first, int span, float* magnitude, float* angle) {
          polar(n0 + static_cast<int>(row), first, span, magnitude, angle);
        });
      }
      for (std::size_t i = groupBegin; i < groupEnd; ++i) {
        const SIFTDescriptorInput& keypoint = input[i];
        SIFTDescriptorResult& result = output[i];
        result.keypoint = keypoint.keypoint;
        result.theta = keypoint.theta;
        result.valid = valid;
        float grid[kGridCopies * kGridSize] = {};
        if (inside) {
          const float cosTheta = cosines[i - groupBegin];
          const float sinTheta = sines[i - groupBegin];
          const std::int32_t* rowFirst = firsts.data() + (i - groupBegin) * rows;
          const std::int32_t* rowLast = lasts.data() + (i - groupBegin) * rows;
          for (int n = n0; n <= n1; ++n) {
            // Only the samples of this row inside the rotated square.
            const int first = rowFirst[n - n0], last = rowLast[n - n0];
            if (first > last) continue;
            const int span = last - first + 1;
            const float* rowMagnitudes = magnitudes.data();
            const float* rowAngles = angles.data();
            if (shared) {
              rowMagnitudes = sharedRows.magnitudes(static_cast<std::size_t>(n - n0), first);
              rowAngles = sharedRows.angles(static_cast<std::size_t>(n - n0), first);
            } else {
              polar(n, first, span, magnitudes.data(), angles.data());
            }
            const float dy = static_cast<float>(n) * p.delta - y;
            const float wy = ey[static_cast<std::size_t>(n - n0)];
            spreadShares(rowMagnitudes, rowAngles, span, static_cast<float>(first) * p.delta - x, p.delta, dy, cosTheta, sinTheta,
                         limit, inverseBinWidth, centreOffset, keypoint.theta, wy, contributions.data(), offsets.data(),
                         weights.data());
            spreadSamples(offsets.data(), weights.data(), span, grid);
          }
        }
        quantisedFeatures(grid, result.features);
      }
      groupBegin = groupEnd;
    }
  }, 16);
}

}  // namespace quintrel::kernels
