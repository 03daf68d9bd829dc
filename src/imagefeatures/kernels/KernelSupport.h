#pragma once

#include <cmath>
#include <cstddef>

// Shared helpers of the CPU kernels.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
// Hot loops get AVX-512 and AVX2 clones picked at load time; other machines run the baseline
// build.
#define QUINTREL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
// Loops that must round as the baseline build does get a clone with SSE4.1's rounding and
// vectors but, like the baseline, no fused multiply-add.
#define QUINTREL_UNFUSED_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v2", "default")))
#else
#define QUINTREL_VECTOR_CLONES
#define QUINTREL_UNFUSED_VECTOR_CLONES
#endif

namespace quintrel::kernels {

// The samples at p as one vector V (a vector type declared may_alias and aligned to a float).
// Vectors are handed around by reference: passed by value, a vector would take a different
// calling convention in the AVX2 and baseline clones.
template <typename V>
inline const V& at(const float* p) {
  return *reinterpret_cast<const V*>(p);
}

template <typename V>
inline V& at(float* p) {
  return *reinterpret_cast<V*>(p);
}

// Whole-sample symmetric extension (… 1 0 | 0 1 2 … n-1 | n-1 n-2 …), as the published
// method extends images; periodic in 2n so any offset folds back inside.
inline int mirror(int i, int n) {
  if (i >= 0 && i < n) return i;
  const int period = 2 * n;
  i %= period;
  if (i < 0) i += period;
  return i < n ? i : period - 1 - i;
}

// atan2 with an absolute error below 1e-5 rad, in [0, 2π); accurate enough for histogram
// binning and much cheaper than the library call in the per-sample loops.
inline float angle0To2Pi(float y, float x) {
  constexpr float pi = 3.14159265358979f;
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float mx = ax > ay ? ax : ay;
  const float mn = ax > ay ? ay : ax;
  // Divides unconditionally (by 1 when both are 0, giving 0) so the loops stay branch-free.
  const float a = mn / (mx > 0 ? mx : 1.0f);
  const float s = a * a;
  // Minimax polynomial for atan on [0, 1].
  float r = ((((((-0.0040540580f * s + 0.0218612288f) * s - 0.0559098861f) * s + 0.0964200441f) * s -
              0.1390853351f) * s + 0.1994653599f) * s - 0.3332985605f) * s * a + a;
  // Selects rather than branches, so loops over a row of samples vectorise.
  r = ay > ax ? 0.5f * pi - r : r;
  r = x < 0 ? pi - r : r;
  r = y < 0 ? 2 * pi - r : r;
  return r >= 2 * pi ? r - 2 * pi : r;
}

}  // namespace quintrel::kernels
