// OpenCL C versions of the feature library's kernel functions, under the names the host looks
// up; they compute what the CPU kernels compute (ScaleSpaceKernels.cpp, SIFTKernels.cpp).
//
// Argument convention (set by OpenCLComputeCommandEncoder): first every texture the function
// takes, by binding index, as a pointer and a shape (x: element offset of slice 0, y: width,
// z: height, w: slices; w is 0 when nothing is bound); then every buffer, by binding index, as
// a pointer and its length in bytes; last the grid. Work-items outside the grid return.

#define TEXTURE(type, name) global type* name, int4 name##Shape
#define BUFFER(type, name) global type* name, uint name##Length
#define AT(shape, px, py, ps) ((size_t)(shape).x + ((size_t)(ps) * (size_t)(shape).z + (size_t)(py)) * (size_t)(shape).y + (size_t)(px))
#define OUTSIDE_GRID(grid) (get_global_id(0) >= (size_t)(grid).x || get_global_id(1) >= (size_t)(grid).y || get_global_id(2) >= (size_t)(grid).z)

// Helpers are inlined into their kernels: pocl otherwise calls them per sample.
#define INLINE __attribute__((always_inline)) inline

#define PI_F 3.14159265358979f
#define TWO_PI_F (2.0f * PI_F)

// Constants of the method (SIFTKernelConstants on the host).
#define SIGMA_MINIMUM 0.8f
#define DELTA_MINIMUM 0.5f
#define DOG_THRESHOLD 0.0133f
#define PREFILTER_FRACTION 0.8f
#define ORIENTATION_BINS 36
#define ORIENTATION_SMOOTHING 6
#define N_HIST 4
#define N_ORI 8
#define LAMBDA_DESCRIPTOR 6.0f
#define MAXIMUM_TAPS 32
#define MAXIMUM_ORIENTATIONS 36
#define FEATURES 128

// The larger and the smaller of two values as plain comparisons, which compile to single
// instructions where fmax and fmin must also order NaNs.
#define MAXIMUM(a, b) ((a) > (b) ? (a) : (b))
#define MINIMUM(a, b) ((a) < (b) ? (a) : (b))

// Lanes of two vectors in a fixed order (indices 16 … 31 name the second vector's); the two
// orders below interleave the lower and the upper halves of a and b: a0 b0 a1 b1 …
#define SHUFFLE __builtin_shufflevector
#define PAIRS_LOW 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23
#define PAIRS_HIGH 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31

// Whole-sample symmetric extension, periodic in 2n.
INLINE int mirror(int i, int n) {
  if (i >= 0 && i < n) return i;
  const int period = 2 * n;
  i %= period;
  if (i < 0) i += period;
  return i < n ? i : period - 1 - i;
}

typedef struct {
  int inputSlice;
  int outputSlice;
  int tapCount;
  float taps[MAXIMUM_TAPS];
  int differenceSlice;
} SeriesParameters;

typedef struct {
  int inputSlice;
  int outputSlice;
} DownScaleParameters;

// ---- Block kernels ----
//
// A block kernel's work-item covers BLOCK_COLUMNS columns (four 16-lane vectors) by BLOCK_ROWS
// rows of one slice of its grid, a band kernel's BAND_ROWS whole rows of every slice, each in
// a group of its own (the host divides the grid accordingly). On a CPU device each work-item
// is then one plain loop nest over vectors, the form its compiler vectorises; work-items of
// one sample each are run as scalar chains there.
#define BLOCK_KERNEL kernel __attribute__((reqd_work_group_size(1, 1, 1)))
#define BLOCK_VECTORS (BLOCK_COLUMNS / 16)

// The block at (x0, y0) of the grid: its columns and the end of its rows.
#define BLOCK_EXTENT(grid)                                          \
  const int x0 = (int)get_global_id(0) * BLOCK_COLUMNS;             \
  const int y0 = (int)get_global_id(1) * BLOCK_ROWS;                \
  if (x0 >= (grid).x || y0 >= (grid).y) return;                    \
  const int columns = min(BLOCK_COLUMNS, (grid).x - x0);            \
  const int yEnd = min(y0 + BLOCK_ROWS, (grid).y)

// ---- Scale space ----

BLOCK_KERNEL void convertSRGBToGrayscale(TEXTURE(float, output), TEXTURE(const uchar4, input), int4 grid) {
  BLOCK_EXTENT(grid);
  const float kB = 0.0722f / 255.0f, kG = 0.7152f / 255.0f, kR = 0.2126f / 255.0f;
  for (int y = y0; y < yEnd; ++y) {
    global const uchar4* from = input + AT(inputShape, x0, y, 0);
    global float* to = output + AT(outputShape, x0, y, 0);
    for (int i = 0; i < columns; ++i) {
      const uchar4 p = from[i];
      to[i] = kB * p.x + kG * p.y + kR * p.z;
    }
  }
}


// Each output row of the block blends two input rows, at the input columns and weights of its
// columns, which are the same for every row and found once.
BLOCK_KERNEL void bilinearUpScale(TEXTURE(float, output), TEXTURE(const float, input), int4 grid) {
  BLOCK_EXTENT(grid);
  const int inWidth = inputShape.y, inHeight = inputShape.z;
  const float stepX = (float)inWidth / (float)outputShape.y, stepY = (float)inHeight / (float)outputShape.z;
  const bool doubling = outputShape.y == 2 * inWidth;
  int left[BLOCK_COLUMNS], right[BLOCK_COLUMNS];
  float fx[BLOCK_COLUMNS];
  for (int i = 0; i < columns; ++i) {
    const float px = (float)(x0 + i) * stepX;
    const int l = (int)px;
    fx[i] = px - (float)l;
    left[i] = mirror(l, inWidth);
    right[i] = mirror(l + 1, inWidth);
  }
  for (int y = y0; y < yEnd; ++y) {
    const float py = (float)y * stepY;
    const int top = (int)py;
    const float fy = py - (float)top;
    global const float* upper = input + AT(inputShape, 0, mirror(top, inHeight), 0);
    global const float* lower = input + AT(inputShape, 0, mirror(top + 1, inHeight), 0);
    global float* out = output + AT(outputShape, x0, y, 0);
    if (doubling && columns == BLOCK_COLUMNS && x0 / 2 + BLOCK_COLUMNS / 2 < inWidth) {
      // Twice the size, as the seed always is: output 2i is input i and output 2i + 1 lies
      // halfway to input i + 1 (the same sums as below with fx 0 and 1/2), so the block row
      // comes from one run of inputs by shuffles instead of gathers.
      for (int run = 0; run < BLOCK_COLUMNS / 2; run += 16) {
        const int i = x0 / 2 + run;
        const float16 a = vload16(0, upper + i), b = vload16(0, lower + i);
        const float16 aNext = vload16(0, upper + i + 1), bNext = vload16(0, lower + i + 1);
        const float16 aMid = a + 0.5f * (aNext - a), bMid = b + 0.5f * (bNext - b);
        const float16 evenA = SHUFFLE(a, aMid, PAIRS_LOW), oddA = SHUFFLE(a, aMid, PAIRS_HIGH);
        const float16 evenB = SHUFFLE(b, bMid, PAIRS_LOW), oddB = SHUFFLE(b, bMid, PAIRS_HIGH);
        vstore16(evenA + fy * (evenB - evenA), 0, out + 2 * run);
        vstore16(oddA + fy * (oddB - oddA), 0, out + 2 * run + 16);
      }
      continue;
    }
    for (int i = 0; i < columns; ++i) {
      const float a = upper[left[i]] + fx[i] * (upper[right[i]] - upper[left[i]]);
      const float b = lower[left[i]] + fx[i] * (lower[right[i]] - lower[left[i]]);
      out[i] = a + fy * (b - a);
    }
  }
}

INLINE float seriesAlong(global const float* input, int4 shape, global const SeriesParameters* p, int x, int y, int dx, int dy) {
  const int r = p->tapCount / 2;
  float sum = 0;
  for (int k = 0; k < p->tapCount; ++k) {
    const int sx = mirror(x + dx * (k - r), shape.y), sy = mirror(y + dy * (k - r), shape.z);
    sum += p->taps[k] * input[AT(shape, sx, sy, p->inputSlice)];
  }
  return sum;
}

kernel void convolutionSeriesX(TEXTURE(float, output), TEXTURE(const float, input), TEXTURE(float, difference),
                               BUFFER(const SeriesParameters, parameters), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const int x = get_global_id(0), y = get_global_id(1);
  output[AT(outputShape, x, y, parameters->outputSlice)] = seriesAlong(input, inputShape, parameters, x, y, 1, 0);
}

// With a difference stack: its slice differenceSlice gets the output minus the output's slice
// below.
kernel void convolutionSeriesY(TEXTURE(float, output), TEXTURE(const float, input), TEXTURE(float, difference),
                               BUFFER(const SeriesParameters, parameters), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const int x = get_global_id(0), y = get_global_id(1);
  const float value = seriesAlong(input, inputShape, parameters, x, y, 0, 1);
  output[AT(outputShape, x, y, parameters->outputSlice)] = value;
  if (differenceShape.w > 0) {
    difference[AT(differenceShape, x, y, parameters->differenceSlice)] = value - output[AT(outputShape, x, y, parameters->outputSlice - 1)];
  }
}

// sums[j] = Σ_k taps[k]·from[k·tapStride + 16·j …] for the block's vectors j, four vectors
// at a time with two partial sums each, so eight independent multiply-add chains are in
// flight. The partial sums are named variables: kept in an array, the compiler keeps them in
// memory. Defined for the address spaces a block reads from.
#define TAP_TERMS(space, w, row, e0, e1, e2, e3) \
  {                                              \
    space const float* at = (row);               \
    e0 += (w) * vload16(0, at);                  \
    e1 += (w) * vload16(0, at + 16);             \
    e2 += (w) * vload16(0, at + 32);             \
    e3 += (w) * vload16(0, at + 48);             \
  }
#define DEFINE_BLOCK_TAP_SUMS(name, space)                                                                  \
  INLINE void name(space const float* from, size_t tapStride, const float* taps, int tapCount, float16* sums) { \
    for (int c = 0; c < BLOCK_VECTORS; c += 4) {                                                            \
      float16 a0 = 0, a1 = 0, a2 = 0, a3 = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;                               \
      space const float* base = from + 16 * c;                                                             \
      int k = 0;                                                                                            \
      for (; k + 1 < tapCount; k += 2) {                                                                    \
        TAP_TERMS(space, taps[k], base + (size_t)k * tapStride, a0, a1, a2, a3)                             \
        TAP_TERMS(space, taps[k + 1], base + (size_t)(k + 1) * tapStride, b0, b1, b2, b3)                   \
      }                                                                                                     \
      if (k < tapCount) TAP_TERMS(space, taps[k], base + (size_t)k * tapStride, a0, a1, a2, a3)             \
      sums[c] = a0 + b0;                                                                                    \
      sums[c + 1] = a1 + b1;                                                                                \
      sums[c + 2] = a2 + b2;                                                                                \
      sums[c + 3] = a3 + b3;                                                                                \
    }                                                                                                       \
  }
DEFINE_BLOCK_TAP_SUMS(globalTapSums, global)
DEFINE_BLOCK_TAP_SUMS(privateTapSums, private)

// Two neighbouring output rows of a vertical blur with symmetric taps, from the tapCount + 1
// block rows at from (stride BLOCK_COLUMNS): the first output takes rows 0 … tapCount − 1,
// the second rows 1 … tapCount. Pair k of the first output (rows r − k and r + k) and of the
// second (r + 1 − k and r + 1 + k) each reuse a row the other loaded for pair k − 1, so both
// outputs together load each row once and share one multiplication per pair of rows.
#define TWO_ROW_PAIR(j)                                            \
  {                                                                \
    const float16 low = vload16(0, lowRow + 16 * (j));            \
    const float16 high = vload16(0, highRow + 16 * (j));          \
    first##j += w * (low + previousHigh##j);                       \
    second##j += w * (previousLow##j + high);                      \
    previousLow##j = low;                                          \
    previousHigh##j = high;                                        \
  }
INLINE void twoRowSymmetricSums(const float* from, const float* taps, int r, float16* firstSums, float16* secondSums) {
  for (int c = 0; c < BLOCK_VECTORS; c += 4) {
    const float* centre = from + (size_t)r * BLOCK_COLUMNS + 16 * c;
    float16 previousLow0 = vload16(0, centre), previousLow1 = vload16(0, centre + 16);
    float16 previousLow2 = vload16(0, centre + 32), previousLow3 = vload16(0, centre + 48);
    float16 previousHigh0 = vload16(0, centre + BLOCK_COLUMNS), previousHigh1 = vload16(0, centre + BLOCK_COLUMNS + 16);
    float16 previousHigh2 = vload16(0, centre + BLOCK_COLUMNS + 32), previousHigh3 = vload16(0, centre + BLOCK_COLUMNS + 48);
    float16 first0 = taps[r] * previousLow0, first1 = taps[r] * previousLow1;
    float16 first2 = taps[r] * previousLow2, first3 = taps[r] * previousLow3;
    float16 second0 = taps[r] * previousHigh0, second1 = taps[r] * previousHigh1;
    float16 second2 = taps[r] * previousHigh2, second3 = taps[r] * previousHigh3;
    for (int k = 1; k <= r; ++k) {
      const float w = taps[r + k];
      const float* lowRow = centre - (size_t)k * BLOCK_COLUMNS;
      const float* highRow = centre + (size_t)(k + 1) * BLOCK_COLUMNS;
      TWO_ROW_PAIR(0)
      TWO_ROW_PAIR(1)
      TWO_ROW_PAIR(2)
      TWO_ROW_PAIR(3)
    }
    firstSums[c] = first0;
    firstSums[c + 1] = first1;
    firstSums[c + 2] = first2;
    firstSums[c + 3] = first3;
    secondSums[c] = second0;
    secondSums[c + 1] = second1;
    secondSums[c + 2] = second2;
    secondSums[c + 3] = second3;
  }
}

// One block row of `row` blurred along x: the block's columns from x0, with the symmetric
// extension at the ends. A row whose taps stay inside is read in place; one at an edge goes
// through a mirrored copy in padded (BLOCK_COLUMNS + tapCount − 1 floats).
INLINE void blurBlockRowX(global const float* row, int width, int x0, const float* taps, int tapCount, float* padded,
                          float16* sums) {
  const int r = tapCount / 2;
  if (x0 - r >= 0 && x0 + BLOCK_COLUMNS + r <= width) {
    globalTapSums(row + x0 - r, 1, taps, tapCount, sums);
    return;
  }
  // Only the samples beyond the ends are mirrored; the rest is a plain copy (mirroring every
  // sample compiles to gathers, which took longer than the blur).
  const int count = BLOCK_COLUMNS + 2 * r, start = x0 - r;
  const int before = clamp(-start, 0, count), within = clamp(width - start, before, count);
  for (int i = 0; i < before; ++i) padded[i] = row[mirror(start + i, width)];
  for (int i = before; i < within; ++i) padded[i] = row[start + i];
  for (int i = within; i < count; ++i) padded[i] = row[mirror(start + i, width)];
  privateTapSums(padded, 1, taps, tapCount, sums);
}

// Stores the first `columns` samples of a block row; with `lower`, their differences to it.
// Where the compiler offers them and the row is aligned, the stores bypass the cache: outputs
// are whole slices, far larger than the caches, read again only by a later kernel, and a
// plain store first reads each line it writes.
#if defined(__clang__) && __has_builtin(__builtin_nontemporal_store)
#define STREAM_VECTOR(value, to) __builtin_nontemporal_store((value), (global float16*)(to))
#define STREAMABLE(to) (((size_t)(to) & 63) == 0)
#else
#define STREAM_VECTOR(value, to) vstore16((value), 0, (to))
#define STREAMABLE(to) false
#endif
// Streamed stores are weakly ordered: a kernel that may have made them ends with a store
// fence (mem_fence orders nothing for them).
#if defined(__x86_64__) && __has_builtin(__builtin_ia32_sfence)
#define STREAM_FENCE() __builtin_ia32_sfence()
#else
#define STREAM_FENCE() mem_fence(CLK_GLOBAL_MEM_FENCE)
#endif
INLINE void storeBlockRow(global float* to, const float16* sums, int columns, global const float* lower) {
  if (columns == BLOCK_COLUMNS) {
    if (STREAMABLE(to)) {
      for (int j = 0; j < BLOCK_VECTORS; ++j) STREAM_VECTOR(lower ? sums[j] - vload16(0, lower + 16 * j) : sums[j], to + 16 * j);
      return;
    }
    for (int j = 0; j < BLOCK_VECTORS; ++j) vstore16(lower ? sums[j] - vload16(0, lower + 16 * j) : sums[j], 0, to + 16 * j);
    return;
  }
  float values[BLOCK_COLUMNS];
  for (int j = 0; j < BLOCK_VECTORS; ++j) vstore16(sums[j], 0, values + 16 * j);
  for (int i = 0; i < columns; ++i) to[i] = lower ? values[i] - lower[i] : values[i];
}

BLOCK_KERNEL void convolutionX(TEXTURE(float, output), TEXTURE(const float, input), BUFFER(const float, weights),
                               BUFFER(const uint, count), int4 grid) {
  BLOCK_EXTENT(grid);
  const int tapCount = (int)count[0];
  float taps[MAXIMUM_TAPS], padded[BLOCK_COLUMNS + MAXIMUM_TAPS];
  for (int k = 0; k < tapCount; ++k) taps[k] = weights[k];
  for (int y = y0; y < yEnd; ++y) {
    float16 sums[BLOCK_VECTORS];
    blurBlockRowX(input + AT(inputShape, 0, y, 0), inputShape.y, x0, taps, tapCount, padded, sums);
    storeBlockRow(output + AT(outputShape, x0, y, 0), sums, columns, 0);
  }
  STREAM_FENCE();
}

BLOCK_KERNEL void convolutionY(TEXTURE(float, output), TEXTURE(const float, input), BUFFER(const float, weights),
                               BUFFER(const uint, count), int4 grid) {
  BLOCK_EXTENT(grid);
  const int tapCount = (int)count[0], r = tapCount / 2;
  const int width = inputShape.y, height = inputShape.z;
  float taps[MAXIMUM_TAPS];
  for (int k = 0; k < tapCount; ++k) taps[k] = weights[k];
  for (int y = y0; y < yEnd; ++y) {
    global float* to = output + AT(outputShape, x0, y, 0);
    if (columns == BLOCK_COLUMNS && y - r >= 0 && y + r < height) {
      float16 sums[BLOCK_VECTORS];
      globalTapSums(input + AT(inputShape, x0, y - r, 0), (size_t)width, taps, tapCount, sums);
      storeBlockRow(to, sums, columns, 0);
      continue;
    }
    // Rows at the top and bottom edges, and the last block's columns, sample by sample.
    for (int i = 0; i < columns; ++i) {
      float sum = 0;
      for (int k = 0; k < tapCount; ++k) sum += taps[k] * input[AT(inputShape, x0 + i, mirror(y - r + k, height), 0)];
      to[i] = sum;
    }
  }
  STREAM_FENCE();
}

// Both halves of a blur step for one block: each input row the block needs is blurred along x
// once into a ring of tapCount + 1 rows, and output rows are the ring's rows summed along y,
// two at a time as soon as the last row of the second is in (symmetric taps, as every Gaussian
// has, share the loads of both). Every ring row is kept twice (slots i and i + tapCount + 1),
// so the rows of any output pair lie one after the other. outputSlice −1 keeps no output; a
// bound difference stack gets the output minus the input.
BLOCK_KERNEL void convolutionSeriesXY(TEXTURE(float, output), TEXTURE(const float, input), TEXTURE(float, difference),
                                      BUFFER(const SeriesParameters, parameters), int4 grid) {
  BLOCK_EXTENT(grid);
  const int tapCount = parameters->tapCount, r = tapCount / 2, ringRows = tapCount + 1;
  const int width = inputShape.y, height = inputShape.z;
  const int inputSlice = parameters->inputSlice, outputSlice = parameters->outputSlice;
  const bool differences = differenceShape.w > 0;
  float taps[MAXIMUM_TAPS], padded[BLOCK_COLUMNS + MAXIMUM_TAPS];
  float ring[2 * (MAXIMUM_TAPS + 1)][BLOCK_COLUMNS];
  for (int k = 0; k < tapCount; ++k) taps[k] = parameters->taps[k];
  bool symmetric = true;
  for (int k = 0; k < r; ++k) symmetric = symmetric && taps[k] == taps[tapCount - 1 - k];
  // Stores output row `row` and its difference.
#define STORE_OUTPUT_ROW(row, sums)                                                                                 \
  {                                                                                                                  \
    if (outputSlice >= 0) storeBlockRow(output + AT(outputShape, x0, (row), outputSlice), (sums), columns, 0);       \
    if (differences) {                                                                                               \
      storeBlockRow(difference + AT(differenceShape, x0, (row), parameters->differenceSlice), (sums), columns,       \
                    input + AT(inputShape, x0, (row), inputSlice));                                                  \
    }                                                                                                                \
  }
  for (int y = y0 - r; y < yEnd + r; ++y) {
    float16 sums[BLOCK_VECTORS], secondSums[BLOCK_VECTORS];
    blurBlockRowX(input + AT(inputShape, 0, mirror(y, height), inputSlice), width, x0, taps, tapCount, padded, sums);
    const int slot = (y - y0 + r) % ringRows;
    for (int j = 0; j < BLOCK_VECTORS; ++j) {
      vstore16(sums[j], 0, &ring[slot][16 * j]);
      vstore16(sums[j], 0, &ring[slot + ringRows][16 * j]);
    }
    // Row y completes output row y − r, whose rows y − 2r … y begin in slot (y − r − y0) mod
    // (tapCount + 1). Pairs start at even offsets from y0; a last row without a partner
    // goes alone.
    const int out = y - r, offset = out - y0;
    if (offset < 0) continue;
    if (offset % 2 == 1) {
      const float* rows = &ring[(offset - 1) % ringRows][0];
      if (symmetric) {
        twoRowSymmetricSums(rows, taps, r, sums, secondSums);
      } else {
        privateTapSums(rows, BLOCK_COLUMNS, taps, tapCount, sums);
        privateTapSums(rows + BLOCK_COLUMNS, BLOCK_COLUMNS, taps, tapCount, secondSums);
      }
      STORE_OUTPUT_ROW(out - 1, sums)
      STORE_OUTPUT_ROW(out, secondSums)
    } else if (out == yEnd - 1) {
      privateTapSums(&ring[offset % ringRows][0], BLOCK_COLUMNS, taps, tapCount, sums);
      STORE_OUTPUT_ROW(out, sums)
    }
  }
#undef STORE_OUTPUT_ROW
  STREAM_FENCE();
}

BLOCK_KERNEL void nearestNeighborDownScale(TEXTURE(float, output), TEXTURE(const float, input),
                                           BUFFER(const DownScaleParameters, parameters), int4 grid) {
  BLOCK_EXTENT(grid);
  for (int y = y0; y < yEnd; ++y) {
    global const float* from = input + AT(inputShape, 2 * x0, 2 * y, parameters->inputSlice);
    global float* to = output + AT(outputShape, x0, y, parameters->outputSlice);
    for (int i = 0; i < columns; ++i) to[i] = from[2 * i];
  }
}

kernel void subtract(TEXTURE(float, output), TEXTURE(const float, input), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const int x = get_global_id(0), y = get_global_id(1), s = get_global_id(2);
  output[AT(outputShape, x, y, s)] = input[AT(inputShape, x, y, s + 1)] - input[AT(inputShape, x, y, s)];
}

// ---- Keypoints and descriptors ----

typedef struct {
  int x;
  int y;
  int scale;
} ExtremaResult;

typedef struct {
  int x;
  int y;
  int scale;
} InterpolateInput;

typedef struct {
  int converged;
  int scale;
  float subScale;
  int relativeX;
  int relativeY;
  float absoluteX;
  float absoluteY;
  float value;
  float alphaX;
  float alphaY;
  float alphaZ;
} InterpolateOutput;

typedef struct {
  float dogThreshold;
  int maxIterations;
  float maxOffset;
  int width;
  int height;
  float octaveDelta;
  float edgeThreshold;
  int numberOfScales;
} InterpolateParameters;

typedef struct {
  int index;
  int absoluteX;
  int absoluteY;
  int scale;
  float sigma;
} OrientationKeypoint;

typedef struct {
  int keypoint;
  int count;
  float orientations[MAXIMUM_ORIENTATIONS];
} OrientationResult;

typedef struct {
  float delta;
  float lambda;
  float orientationThreshold;
} OrientationParameters;

typedef struct {
  int keypoint;
  int absoluteX;
  int absoluteY;
  int scale;
  float subScale;
  float theta;
} DescriptorInput;

typedef struct {
  int valid;
  int keypoint;
  float theta;
  int features[FEATURES];
} DescriptorResult;

typedef struct {
  float delta;
  int scalesPerOctave;
  int width;
  int height;
} DescriptorParameters;

// The grid covers the interior: sample (x + 1, y + 1) of difference slice s + 1, a band of
// whole rows of every slice per work-item (rows are read whole, as the memory prefetches
// them). An index is kept only while the list has room; one taken beyond it is given back, so
// the counter ends at most at the capacity. The order of the list is the order in which
// work-items finish; the host sorts it.
INLINE void appendExtremum(global ExtremaResult* output, int capacity, volatile global int* counter, int x, int y, int s) {
  const int index = atomic_inc(counter);
  if (index >= capacity) {
    atomic_dec(counter);
    return;
  }
  output[index].x = x;
  output[index].y = y;
  output[index].scale = s;
}

// The extremes of the eight samples of columns x … x + 15 around row y of slice s other than
// the row's own: rows y − 1 and y + 1 of slice s and rows y − 1 … y + 1 of the slices beside
// it. here points at (x, y, s).
INLINE void columnExtremes(global const float* here, ptrdiff_t rowStride, ptrdiff_t sliceStride, float16* high, float16* low) {
  float16 mx = vload16(0, here - rowStride), mn = mx;
  const float16 below = vload16(0, here + rowStride);
  mx = MAXIMUM(mx, below);
  mn = MINIMUM(mn, below);
  for (int ds = -1; ds <= 1; ds += 2) {
    for (int dy = -1; dy <= 1; ++dy) {
      const float16 n = vload16(0, here + ds * sliceStride + dy * rowStride);
      mx = MAXIMUM(mx, n);
      mn = MINIMUM(mn, n);
    }
  }
  *high = mx;
  *low = mn;
}

// Lanes x − 1 … x + 14 and x + 1 … x + 16 from the vectors at x − 16, x and x + 16.
#define SHIFTED_RIGHT(previous, current) SHUFFLE((previous), (current), 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30)
#define SHIFTED_LEFT(current, next) SHUFFLE((current), (next), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)

// A sample's 26 neighbours are the eight column samples of its own column and of the two
// beside it, and the two beside it in its own row. Sixteen columns at a time, the column
// extremes of each vector are found once and handed on to its neighbours by shuffles, so a
// vector reads nine vectors of samples instead of 26. Every sample is tested without
// branches; that is cheaper than an early exit in busy pictures such as text on a screen.
BLOCK_KERNEL void siftExtremaList(TEXTURE(const float, dog), BUFFER(ExtremaResult, output), BUFFER(volatile int, counter), int4 grid) {
  const int y0 = (int)get_global_id(1) * BAND_ROWS;
  if (y0 >= grid.y) return;
  const int yEnd = min(y0 + BAND_ROWS, grid.y);
  const float threshold = PREFILTER_FRACTION * DOG_THRESHOLD;
  const int capacity = (int)(outputLength / sizeof(ExtremaResult));
  const int width = dogShape.y;
  const ptrdiff_t rowStride = width, sliceStride = (ptrdiff_t)dogShape.y * dogShape.z;
  // Row y of every slice in turn: the three rows around it of each difference slice are read
  // from memory once for the three scales that use them.
  for (int y = y0 + 1; y <= yEnd; ++y) {
    for (int s = 1; s <= grid.z; ++s) {
      global const float* row = dog + AT(dogShape, 0, y, s);
      // Vectors at x = 0, 16, … while the next one lies inside the row; lane 0 of the first is
      // column 0, which has no left neighbour and is no candidate.
      int x = 0;
      if (width >= 32) {
        float16 high, low, highNext, lowNext;
        columnExtremes(row, rowStride, sliceStride, &high, &low);
        float16 here = vload16(0, row);
        float16 highBefore = high, lowBefore = low, hereBefore = here;
        for (; x + 32 <= width; x += 16) {
          columnExtremes(row + x + 16, rowStride, sliceStride, &highNext, &lowNext);
          const float16 hereNext = vload16(0, row + x + 16);
          float16 mx = MAXIMUM(high, MAXIMUM(SHIFTED_RIGHT(highBefore, high), SHIFTED_LEFT(high, highNext)));
          float16 mn = MINIMUM(low, MINIMUM(SHIFTED_RIGHT(lowBefore, low), SHIFTED_LEFT(low, lowNext)));
          mx = MAXIMUM(mx, MAXIMUM(SHIFTED_RIGHT(hereBefore, here), SHIFTED_LEFT(here, hereNext)));
          mn = MINIMUM(mn, MINIMUM(SHIFTED_RIGHT(hereBefore, here), SHIFTED_LEFT(here, hereNext)));
          int16 hit = (here >= threshold & here > mx) | (here <= -threshold & here < mn);
          if (x == 0) hit.s0 = 0;
          if (any(hit)) {
            int lanes[16];
            vstore16(hit, 0, lanes);
            for (int i = 0; i < 16; ++i) {
              if (lanes[i]) appendExtremum(output, capacity, counter, x + i, y, s);
            }
          }
          highBefore = high;
          lowBefore = low;
          hereBefore = here;
          high = highNext;
          low = lowNext;
          here = hereNext;
        }
      }
      // The row's last samples one at a time.
      for (x = max(x, 1); x <= grid.x; ++x) {
        global const float* centre = row + x;
        const float v = *centre;
        if (fabs(v) < threshold) continue;
        float mx = -INFINITY, mn = INFINITY;
        for (int ds = -1; ds <= 1; ++ds) {
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              if (dx == 0 && dy == 0 && ds == 0) continue;
              const float n = centre[ds * sliceStride + dy * rowStride + dx];
              mx = MAXIMUM(mx, n);
              mn = MINIMUM(mn, n);
            }
          }
        }
        if ((v >= threshold && v > mx) || (v <= -threshold && v < mn)) appendExtremum(output, capacity, counter, x, y, s);
      }
    }
  }
}

// Halved centred differences with the symmetric extension, into an rg32Float stack.
kernel void siftGradient(TEXTURE(float2, output), TEXTURE(const float, input), BUFFER(const int, firstSlice), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const int x = get_global_id(0), y = get_global_id(1), s = firstSlice[0] + get_global_id(2);
  const int width = inputShape.y, height = inputShape.z;
  const float gx = 0.5f * (input[AT(inputShape, mirror(x + 1, width), y, s)] - input[AT(inputShape, mirror(x - 1, width), y, s)]);
  const float gy = 0.5f * (input[AT(inputShape, x, mirror(y + 1, height), s)] - input[AT(inputShape, x, mirror(y - 1, height), s)]);
  output[AT(outputShape, x, y, s)] = (float2)(gx, gy);
}

#define D(px, py, ps) dog[AT(dogShape, (px), (py), (ps))]

// Quadratic refinement of one extremum (Rey-Otero and Delbracio, Algorithm 7).
kernel void siftInterpolate(TEXTURE(const float, dog), BUFFER(InterpolateOutput, output), BUFFER(const InterpolateInput, input),
                            BUFFER(const InterpolateParameters, parameters), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const size_t i = get_global_id(0);
  const InterpolateParameters p = parameters[0];
  int x = input[i].x, y = input[i].y, s = input[i].scale;
  const int lastScale = dogShape.w - 2;
  InterpolateOutput result = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int converged = 0;
  float alpha[3] = {0, 0, 0};
  float gradient[3] = {0, 0, 0};
  for (int moves = 0; x >= 1 && x <= p.width - 2 && y >= 1 && y <= p.height - 2 && s >= 1 && s <= lastScale;) {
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
    const float a00 = hyy * hss - hys * hys, a01 = hxs * hys - hxy * hss, a02 = hxy * hys - hxs * hyy;
    const float a11 = hxx * hss - hxs * hxs, a12 = hxy * hxs - hxx * hys, a22 = hxx * hyy - hxy * hxy;
    const float det = hxx * a00 + hxy * a01 + hxs * a02;
    if (det == 0 || !isfinite(det)) break;
    alpha[0] = -(a00 * gradient[0] + a01 * gradient[1] + a02 * gradient[2]) / det;
    alpha[1] = -(a01 * gradient[0] + a11 * gradient[1] + a12 * gradient[2]) / det;
    alpha[2] = -(a02 * gradient[0] + a12 * gradient[1] + a22 * gradient[2]) / det;
    const float largest = fmax(fabs(alpha[0]), fmax(fabs(alpha[1]), fabs(alpha[2])));
    if (largest <= p.maxOffset) {
      converged = 1;
      break;
    }
    if (moves == p.maxIterations || !isfinite(largest)) break;
    x += (int)round(alpha[0]);
    y += (int)round(alpha[1]);
    s += (int)round(alpha[2]);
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
    const float edgeLimit = (p.edgeThreshold + 1) * (p.edgeThreshold + 1) / p.edgeThreshold;
    const int notEdge = det > 0 && trace * trace / det < edgeLimit;
    result.converged = (fabs(value) >= p.dogThreshold && notEdge) ? 1 : 0;
    result.subScale = alpha[2];
    result.absoluteX = p.octaveDelta * ((float)x + alpha[0]);
    result.absoluteY = p.octaveDelta * ((float)y + alpha[1]);
    result.value = value;
    result.alphaX = alpha[0];
    result.alphaY = alpha[1];
    result.alphaZ = alpha[2];
  }
  output[i] = result;
}

// Patch rows are taken in runs of 16 samples, one vector lane per sample: pocl cannot
// vectorise across work-items whose loops depend on their keypoint, so each work-item
// vectorises along its rows, as the CPU kernels do.
#define RUN 16
#define LANES ((float16)(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15))

// 16 floats from anywhere a float may be: pocl builds vload16 from eight 8-byte loads, while
// a vector type aligned like a float reads them with one unaligned load.
typedef float16 __attribute__((aligned(4))) unalignedFloat16;
typedef float8 __attribute__((aligned(4))) unalignedFloat8;
#define LOAD16(p) (*(global const unalignedFloat16*)(p))

// atan2 of 16 gradients in [0, 2π), with an absolute error below 1e-5 rad: the CPU kernels'
// polynomial, with selects.
INLINE float16 angle0To2Pi16(float16 y, float16 x) {
  const float16 ax = fabs(x), ay = fabs(y);
  const int16 steep = ay > ax;
  const float16 mx = select(ax, ay, steep);
  const float16 mn = select(ay, ax, steep);
  const float16 a = mn / select((float16)1.0f, mx, mx > 0.0f);
  const float16 s = a * a;
  float16 r = ((((((-0.0040540580f * s + 0.0218612288f) * s - 0.0559098861f) * s + 0.0964200441f) * s - 0.1390853351f) * s +
                0.1994653599f) * s - 0.3332985605f) * s * a + a;
  r = select(r, 0.5f * PI_F - r, steep);
  r = select(r, PI_F - r, x < 0.0f);
  r = select(r, TWO_PI_F - r, y < 0.0f);
  return select(r, r - TWO_PI_F, r >= TWO_PI_F);
}

// Halved centred differences of samples m … m + 15 of row n of slice s; up and down are rows
// n − 1 and n + 1 after the symmetric extension. A run touching an outermost column, or
// reaching past one, takes each lane through the extension, so every read stays in the level.
INLINE void gradientRun(global const float* level, int4 shape, int s, int n, int up, int down, int m, float16* gx, float16* gy) {
  const int width = shape.y;
  global const float* row = level + AT(shape, 0, n, s);
  global const float* above = level + AT(shape, 0, up, s);
  global const float* below = level + AT(shape, 0, down, s);
  if (m >= 1 && m + RUN < width) {
    *gx = 0.5f * (LOAD16(row + m + 1) - LOAD16(row + m - 1));
    *gy = 0.5f * (LOAD16(below + m) - LOAD16(above + m));
    return;
  }
  float h[RUN], v[RUN];
  for (int l = 0; l < RUN; ++l) {
    const int at = mirror(m + l, width);
    h[l] = 0.5f * (row[mirror(at + 1, width)] - row[mirror(at - 1, width)]);
    v[l] = 0.5f * (below[at] - above[at]);
  }
  *gx = vload16(0, h);
  *gy = vload16(0, v);
}

// Patch rows lie a whole level row apart, too far for the hardware to foresee, so each row
// asks for one further down while it is taken. pocl's prefetch() does nothing; the address
// only names a cache line, so it goes through an integer to the compiler's own prefetch.
INLINE void prefetchSpan(global const float* p, int count) {
  for (int i = 0; i < count + 15; i += 16) __builtin_prefetch((const void*)(ulong)(p + i));
}

// The window's factor for samples m0 … m0 + count − 1 along one axis, 16 at a time, and one
// run beyond, so a run that starts anywhere in the patch reads only entries taken; false when
// the patch is too wide to table.
#define ROW_TABLE 96
#define TABLE_SIZE (ROW_TABLE + 2 * RUN)
INLINE bool windowTable(float* table, int m0, int count, float delta, float centre, float denominator) {
  if (count > ROW_TABLE) return false;
  for (int i = 0; i < count + RUN; i += RUN) {
    const float16 d = (convert_float16((int16)(m0 + i)) + LANES) * delta - centre;
    vstore16(exp(d * d * denominator), 0, table + i);
  }
  return true;
}

INLINE float16 windowRun(const float* table, bool tabled, int i, float16 dx, float denominator) {
  if (tabled) return vload16(0, table + i);
  return exp(dx * dx * denominator);
}

// The window-weighted magnitudes and the orientations of the gradients of samples m … m + 15
// of row n of level s (rows up and down beside it), dx their offsets from the keypoint.
INLINE void polarRun(global const float* level, int4 shape, int s, int n, int up, int down, int m, float16 dx, const float* table,
                     bool tabled, int i, float denominator, float16* magnitude, float16* angle) {
  float16 gx, gy;
  gradientRun(level, shape, s, n, up, down, m, &gx, &gy);
  *magnitude = sqrt(gx * gx + gy * gy) * windowRun(table, tabled, i, dx, denominator);
  *angle = angle0To2Pi16(gy, gx);
}

// Reference orientations of one keypoint (Algorithm 11), radians in [0, 2π).
kernel __attribute__((reqd_work_group_size(1, 1, 1))) void siftOrientation(TEXTURE(const float, gaussians), BUFFER(OrientationResult, output),
                            BUFFER(const OrientationKeypoint, input), BUFFER(const OrientationParameters, parameters), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const size_t i = get_global_id(0);
  const OrientationKeypoint keypoint = input[i];
  const OrientationParameters p = parameters[0];
  global OrientationResult* result = output + i;
  result->keypoint = keypoint.index;
  result->count = 0;
  const int width = gaussiansShape.y, height = gaussiansShape.z;
  const float x = (float)keypoint.absoluteX, y = (float)keypoint.absoluteY;
  const float windowSigma = p.lambda * keypoint.sigma;
  const float radius = 3 * windowSigma;
  const int m0 = max(0, (int)ceil((x - radius) / p.delta));
  const int m1 = min(width - 1, (int)floor((x + radius) / p.delta));
  const int n0 = max(0, (int)ceil((y - radius) / p.delta));
  const int n1 = min(height - 1, (int)floor((y + radius) / p.delta));
  if (m1 < m0 || n1 < n0) return;
  const float denominator = -1.0f / (2 * windowSigma * windowSigma);
  float ex[TABLE_SIZE], ey[TABLE_SIZE];
  const bool tabled = windowTable(ex, m0, m1 - m0 + 1, p.delta, x, denominator);
  const bool rowsTabled = windowTable(ey, n0, n1 - n0 + 1, p.delta, y, denominator);
  // Two copies, alternating between neighbouring samples, which mostly fall in the same bin:
  // each addition then need not wait for the previous sample's.
  float histograms[2 * ORIENTATION_BINS];
  for (int k = 0; k < 2 * ORIENTATION_BINS; ++k) histograms[k] = 0;
  int bins[RUN] __attribute__((aligned(64)));
  float weights[RUN] __attribute__((aligned(64)));
  for (int n = n0; n <= n1; ++n) {
    const float dy = (float)n * p.delta - y;
    const float wy = rowsTabled ? ey[n - n0] : exp(dy * dy * denominator);
    const int up = mirror(n - 1, height), down = mirror(n + 1, height);
    if (n + 3 < height) prefetchSpan(gaussians + AT(gaussiansShape, m0, n + 3, keypoint.scale), m1 - m0 + 1);
    for (int m = m0; m <= m1; m += RUN) {
      const float16 dx = (convert_float16((int16)m) + LANES) * p.delta - x;
      float16 magnitude, angle;
      polarRun(gaussians, gaussiansShape, keypoint.scale, n, up, down, m, dx, ex, tabled, m - m0, denominator, &magnitude, &angle);
      int16 bin = convert_int16(angle * (ORIENTATION_BINS / TWO_PI_F) + 0.5f);
      bin = select(bin, bin - ORIENTATION_BINS, bin >= ORIENTATION_BINS);
      *(int16*)bins = bin;
      *(float16*)weights = wy * magnitude;
      const int lanes = min(RUN, m1 - m + 1);
      for (int l = 0; l < lanes; ++l) histograms[(l & 1) * ORIENTATION_BINS + bins[l]] += weights[l];
    }
  }
  float histogram[ORIENTATION_BINS];
  for (int k = 0; k < ORIENTATION_BINS; ++k) histogram[k] = histograms[k] + histograms[ORIENTATION_BINS + k];
  // Circular smoothing; the histogram sits between copies of its two ends, so the loop reads
  // its neighbours without wrapping indices.
  for (int pass = 0; pass < ORIENTATION_SMOOTHING; ++pass) {
    float wrapped[ORIENTATION_BINS + 2];
    wrapped[0] = histogram[ORIENTATION_BINS - 1];
    for (int k = 0; k < ORIENTATION_BINS; ++k) wrapped[k + 1] = histogram[k];
    wrapped[ORIENTATION_BINS + 1] = histogram[0];
    for (int k = 0; k < ORIENTATION_BINS; ++k) histogram[k] = (wrapped[k] + wrapped[k + 1] + wrapped[k + 2]) / 3.0f;
  }
  float maximum = histogram[0];
  for (int k = 1; k < ORIENTATION_BINS; ++k) maximum = fmax(maximum, histogram[k]);
  if (!(maximum > 0)) return;
  int count = 0;
  for (int k = 0; k < ORIENTATION_BINS; ++k) {
    const float previous = histogram[(k + ORIENTATION_BINS - 1) % ORIENTATION_BINS];
    const float next = histogram[(k + 1) % ORIENTATION_BINS];
    const float h = histogram[k];
    if (!(h > previous && h > next && h >= p.orientationThreshold * maximum)) continue;
    const float offset = 0.5f * (previous - next) / (previous - 2 * h + next);
    float theta = TWO_PI_F * ((float)k + offset) / ORIENTATION_BINS;
    if (theta < 0) theta += TWO_PI_F;
    if (theta >= TWO_PI_F) theta -= TWO_PI_F;
    result->orientations[count++] = theta;
  }
  result->count = count;
}

// One descriptor (Algorithm 12): a 4 × 4 grid of 8-bin histograms over the patch rotated to θ,
// trilinear weights, clamped at 0.2 and quantised.
//
// The trilinear spread is kept as moments, as on the CPU: a sample adds only to the cell
// (⌊bx⌋, ⌊by⌋) it falls in, its weight times 1, fx, fy and fx·fy for each of its two
// orientation bins, eight neighbouring floats. The four cells' shares follow from the moments
// once the patch is done. A cell for every ⌊b⌋ from −1 to n_hist − 1 per axis and a spare
// orientation bin after the last leave no bounds to test.
#define MOMENTS 4
#define MOMENT_SIDE (N_HIST + 1)
#define CELL_STRIDE ((N_ORI + 1) * MOMENTS)
#define MOMENT_GRID (MOMENT_SIDE * MOMENT_SIDE * CELL_STRIDE)

// Narrows [low, high] to the dx with |dx·slope + offset| < limit; false when nothing is left.
INLINE bool clipSpan(float slope, float offset, float limit, float* low, float* high) {
  if (fabs(slope) < 1e-12f) return fabs(offset) < limit;
  float a = (-limit - offset) / slope, b = (limit - offset) / slope;
  if (a > b) {
    const float t = a;
    a = b;
    b = t;
  }
  *low = fmax(*low, a);
  *high = fmin(*high, b);
  return *low <= *high;
}

// Lane l of a … h to shares[8·l] … shares[8·l + 7], in three rounds of shuffles (pairs,
// quadruples, octets) rather than 128 scalar moves.
#define QUADS_LOW 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23
#define QUADS_HIGH 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31
#define OCTETS_LOW 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23
#define OCTETS_HIGH 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31
INLINE void interleaveMoments(float16 a, float16 b, float16 c, float16 d, float16 e, float16 f, float16 g, float16 h,
                              float* shares) {
  const float16 ab0 = SHUFFLE(a, b, PAIRS_LOW), ab1 = SHUFFLE(a, b, PAIRS_HIGH);
  const float16 cd0 = SHUFFLE(c, d, PAIRS_LOW), cd1 = SHUFFLE(c, d, PAIRS_HIGH);
  const float16 ef0 = SHUFFLE(e, f, PAIRS_LOW), ef1 = SHUFFLE(e, f, PAIRS_HIGH);
  const float16 gh0 = SHUFFLE(g, h, PAIRS_LOW), gh1 = SHUFFLE(g, h, PAIRS_HIGH);
  // abcdK and efghK hold lanes 4K … 4K + 3.
  const float16 abcd0 = SHUFFLE(ab0, cd0, QUADS_LOW), abcd1 = SHUFFLE(ab0, cd0, QUADS_HIGH);
  const float16 abcd2 = SHUFFLE(ab1, cd1, QUADS_LOW), abcd3 = SHUFFLE(ab1, cd1, QUADS_HIGH);
  const float16 efgh0 = SHUFFLE(ef0, gh0, QUADS_LOW), efgh1 = SHUFFLE(ef0, gh0, QUADS_HIGH);
  const float16 efgh2 = SHUFFLE(ef1, gh1, QUADS_LOW), efgh3 = SHUFFLE(ef1, gh1, QUADS_HIGH);
  float16* out = (float16*)shares;
  out[0] = SHUFFLE(abcd0, efgh0, OCTETS_LOW);
  out[1] = SHUFFLE(abcd0, efgh0, OCTETS_HIGH);
  out[2] = SHUFFLE(abcd1, efgh1, OCTETS_LOW);
  out[3] = SHUFFLE(abcd1, efgh1, OCTETS_HIGH);
  out[4] = SHUFFLE(abcd2, efgh2, OCTETS_LOW);
  out[5] = SHUFFLE(abcd2, efgh2, OCTETS_HIGH);
  out[6] = SHUFFLE(abcd3, efgh3, OCTETS_LOW);
  out[7] = SHUFFLE(abcd3, efgh3, OCTETS_HIGH);
}

// Moments 1, fx, fy, fx·fy of orientation bin o in the cell of grid index (gy, gx) = (⌊by⌋ + 1, ⌊bx⌋ + 1).
#define MOMENT(gy, gx, o, k) moments[((gy) * MOMENT_SIDE + (gx)) * CELL_STRIDE + (o) * MOMENTS + (k)]

// Cell (r, c)'s share of bin o: (1 − fx)(1 − fy) from the samples that fall in it, fx(1 − fy)
// from those in the cell to its left, (1 − fx)fy from the cell above and fx·fy from the one
// above left.
INLINE float cellShare(const float* moments, int r, int c, int o) {
  return (MOMENT(r + 1, c + 1, o, 0) - MOMENT(r + 1, c + 1, o, 1) - MOMENT(r + 1, c + 1, o, 2) + MOMENT(r + 1, c + 1, o, 3)) +
         (MOMENT(r + 1, c, o, 1) - MOMENT(r + 1, c, o, 3)) + (MOMENT(r, c + 1, o, 2) - MOMENT(r, c + 1, o, 3)) + MOMENT(r, c, o, 3);
}

// The 128 features of one descriptor from its copies of the moment grid (summed into the
// first): each cell's histogram gathered from the moments of the four cells whose samples
// reach it, the spare bin folded back onto bin 0, clamped at 0.2 of the norm and quantised.
INLINE void quantisedFeatures(float* moments, int copies, global int* features) {
  for (int copy = 1; copy < copies; ++copy) {
    for (int k = 0; k < MOMENT_GRID; ++k) moments[k] += moments[copy * MOMENT_GRID + k];
  }
  float histogram[FEATURES];
  for (int r = 0; r < N_HIST; ++r) {
    for (int col = 0; col < N_HIST; ++col) {
      float* out = histogram + (r * N_HIST + col) * N_ORI;
      for (int b = 0; b < N_ORI; ++b) out[b] = cellShare(moments, r, col, b);
      out[0] += cellShare(moments, r, col, N_ORI);
    }
  }
  float norm = 0;
  for (int k = 0; k < FEATURES; ++k) norm += histogram[k] * histogram[k];
  const float clampAt = 0.2f * sqrt(norm);
  float clampedNorm = 0;
  for (int k = 0; k < FEATURES; ++k) {
    // Rounding in the moments can leave an empty entry a hair below zero.
    histogram[k] = clamp(histogram[k], 0.0f, clampAt);
    clampedNorm += histogram[k] * histogram[k];
  }
  clampedNorm = sqrt(clampedNorm);
  for (int k = 0; k < FEATURES; ++k) features[k] = clampedNorm > 0 ? min(255, (int)(512.0f * histogram[k] / clampedNorm)) : 0;
}

INLINE bool samePlace(DescriptorInput a, DescriptorInput b) {
  return a.keypoint == b.keypoint && a.absoluteX == b.absoluteX && a.absoluteY == b.absoluteY && a.scale == b.scale &&
         a.subScale == b.subScale;
}

// Orientations of one keypoint described in one pass over its patch.
#define SHARED_ORIENTATIONS 4

// Entries that describe one keypoint at several orientations follow one another (the host
// lists them so); the first entry's work-item describes them all, sharing the window and the
// polar gradients of each run, and the others return at once.
kernel __attribute__((reqd_work_group_size(1, 1, 1))) void siftDescriptors(TEXTURE(const float, gaussians), BUFFER(DescriptorResult, output),
                            BUFFER(const DescriptorInput, input), BUFFER(const DescriptorParameters, parameters), int4 grid) {
  if (OUTSIDE_GRID(grid)) return;
  const size_t i = get_global_id(0);
  const DescriptorInput keypoint = input[i];
  if (i > 0 && samePlace(input[i - 1], keypoint)) return;
  size_t end = i + 1;
  while (end < (size_t)grid.x && samePlace(input[end], keypoint)) ++end;
  const DescriptorParameters p = parameters[0];
  const int width = gaussiansShape.y, height = gaussiansShape.z;
  const float x = (float)keypoint.absoluteX, y = (float)keypoint.absoluteY;
  const float sigma = (p.delta / DELTA_MINIMUM) * SIGMA_MINIMUM * exp2(((float)keypoint.scale + keypoint.subScale) / (float)p.scalesPerOctave);
  const float halfWidth = sqrt(2.0f) * LAMBDA_DESCRIPTOR * sigma * (N_HIST + 1) / N_HIST;
  const int m0Wanted = (int)ceil((x - halfWidth) / p.delta), m1Wanted = (int)floor((x + halfWidth) / p.delta);
  const int n0Wanted = (int)ceil((y - halfWidth) / p.delta), n1Wanted = (int)floor((y + halfWidth) / p.delta);
  const int m0 = max(0, m0Wanted), m1 = min(width - 1, m1Wanted);
  const int n0 = max(0, n0Wanted), n1 = min(height - 1, n1Wanted);
  const int valid = (m0 == m0Wanted && m1 == m1Wanted && n0 == n0Wanted && n1 == n1Wanted) ? 1 : 0;
  const float windowSigma = LAMBDA_DESCRIPTOR * sigma;
  const float denominator = -1.0f / (2 * windowSigma * windowSigma);
  const float limit = LAMBDA_DESCRIPTOR * (N_HIST + 1) / N_HIST;
  const float inverseBinWidth = N_HIST / (2 * LAMBDA_DESCRIPTOR);
  const float centreOffset = 0.5f * (N_HIST - 1);
  float ex[TABLE_SIZE], ey[TABLE_SIZE];
  const bool tabled = m0 <= m1 && windowTable(ex, m0, m1 - m0 + 1, p.delta, x, denominator);
  const bool rowsTabled = n0 <= n1 && windowTable(ey, n0, n1 - n0 + 1, p.delta, y, denominator);
  // Four moment grids, shared out among the pass's orientations. Neighbouring samples mostly
  // feed the same entries; an orientation with several copies takes them in turn, so each
  // addition need not wait for the previous samples' (one orientation with two copies
  // measured 2 % slower than with four).
  float moments[4 * MOMENT_GRID];
  // One run's grid offsets, and its moments with each sample's eight side by side.
  int offsets[RUN] __attribute__((aligned(64)));
  float shares[8 * RUN] __attribute__((aligned(64)));
  for (size_t begin = i; begin < end; begin += SHARED_ORIENTATIONS) {
    const int count = (int)min((size_t)SHARED_ORIENTATIONS, end - begin);
    const int copies = count == 1 ? 4 : (count == 2 ? 2 : 1);
    float thetas[SHARED_ORIENTATIONS], cs[SHARED_ORIENTATIONS], ss[SHARED_ORIENTATIONS];
    for (int q = 0; q < count; ++q) {
      thetas[q] = input[begin + q].theta;
      cs[q] = cos(thetas[q]) / sigma;
      ss[q] = sin(thetas[q]) / sigma;
    }
    for (int k = 0; k < count * copies * MOMENT_GRID; ++k) moments[k] = 0;
    for (int n = n0; n <= n1; ++n) {
      const float dy = (float)n * p.delta - y;
      const float wy = rowsTabled ? ey[n - n0] : exp(dy * dy * denominator);
      // Each orientation takes only the columns around the part of the row inside its
      // rotated patch; the gradients are taken over the union of those spans.
      int firsts[SHARED_ORIENTATIONS], lasts[SHARED_ORIENTATIONS];
      int first = m1 + 1, last = m0 - 1;
      for (int q = 0; q < count; ++q) {
        float low = -INFINITY, high = INFINITY;
        firsts[q] = m1 + 1;
        lasts[q] = m0 - 1;
        if (!clipSpan(cs[q], dy * ss[q], limit, &low, &high) || !clipSpan(-ss[q], dy * cs[q], limit, &low, &high)) continue;
        firsts[q] = max(m0, (int)ceil((x + low) / p.delta) - 1);
        lasts[q] = min(m1, (int)floor((x + high) / p.delta) + 1);
        first = min(first, firsts[q]);
        last = max(last, lasts[q]);
      }
      if (first > last) continue;
      const int up = mirror(n - 1, height), down = mirror(n + 1, height);
      if (n + 3 < height) prefetchSpan(gaussians + AT(gaussiansShape, first, n + 3, keypoint.scale), last - first + 1);
      for (int m = first; m <= last; m += RUN) {
        const float16 dx = (convert_float16((int16)m) + LANES) * p.delta - x;
        float16 windowed, angle;
        polarRun(gaussians, gaussiansShape, keypoint.scale, n, up, down, m, dx, ex, tabled, m - m0, denominator, &windowed, &angle);
        const float16 magnitude = wy * windowed;
        for (int q = 0; q < count; ++q) {
          // Lanes outside [firsts[q], lasts[q]] are not added, which also keeps out those past
          // the last column.
          const int lanesBegin = max(0, firsts[q] - m), lanesEnd = min(RUN, lasts[q] - m + 1);
          if (lanesBegin >= lanesEnd) continue;
          // Patch coordinates in units of σ, rotated to the reference orientation.
          const float16 xHat = dx * cs[q] + dy * ss[q];
          const float16 yHat = -dx * ss[q] + dy * cs[q];
          const float16 weighted = select((float16)0.0f, magnitude, (fabs(xHat) < limit) & (fabs(yHat) < limit));
          float16 a = angle - thetas[q];
          a = select(a, a + TWO_PI_F, a < 0.0f);
          a = select(a, a - TWO_PI_F, a >= TWO_PI_F);
          const float16 bx = xHat * inverseBinWidth + centreOffset;
          const float16 by = yHat * inverseBinWidth + centreOffset;
          const float16 bo = a * (N_ORI / TWO_PI_F);
          // ⌊v⌋ as a truncation and a compare (true is −1). Inside the patch −1 < bx, by < n_hist;
          // the clamp guards against rounding and keeps samples outside it, which add nothing,
          // in the grid.
          int16 ix = convert_int16(bx);
          ix = clamp(ix + (bx < convert_float16(ix)), -1, N_HIST - 1);
          int16 iy = convert_int16(by);
          iy = clamp(iy + (by < convert_float16(iy)), -1, N_HIST - 1);
          int16 io = convert_int16(bo);
          const float16 fo = bo - convert_float16(io);
          io = select(io, io - N_ORI, io >= N_ORI);
          *(int16*)offsets = ((iy + 1) * MOMENT_SIDE + (ix + 1)) * CELL_STRIDE + io * MOMENTS;
          const float16 fx = bx - convert_float16(ix), fy = by - convert_float16(iy);
          const float16 lowBin = (1 - fo) * weighted, highBin = fo * weighted;
          interleaveMoments(lowBin, lowBin * fx, lowBin * fy, lowBin * (fx * fy), highBin, highBin * fx, highBin * fy,
                            highBin * (fx * fy), shares);
          float* grids = moments + q * copies * MOMENT_GRID;
          const int turn = copies - 1;
          for (int l = lanesBegin; l < lanesEnd; ++l) {
            float* at = grids + (l & turn) * MOMENT_GRID + offsets[l];
            *(unalignedFloat8*)at += *(const float8*)(shares + 8 * l);
          }
        }
      }
    }
    for (int q = 0; q < count; ++q) {
      global DescriptorResult* result = output + begin + q;
      result->keypoint = input[begin + q].keypoint;
      result->theta = thetas[q];
      result->valid = valid;
      quantisedFeatures(moments + q * copies * MOMENT_GRID, copies, result->features);
    }
  }
}
