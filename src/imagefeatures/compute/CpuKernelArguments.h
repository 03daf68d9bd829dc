#pragma once

#include <array>
#include <cstddef>

#include "base/Precondition.h"
#include "imagefeatures/compute/ComputeCommandEncoder.h"
#include "imagefeatures/compute/CpuTexture.h"
#include "imagefeatures/compute/PixelFormat.h"
#include "imagefeatures/compute/ThreadPool.h"

namespace quintrel {

// What one dispatch hands a CPU kernel: its bindings, the grid, and the pool to spread the
// grid over. A CPU kernel runs the whole grid itself, row by row, so its inner loops stay
// contiguous and vectorisable instead of one call per thread.
struct CpuKernelArguments {
  std::array<CpuTexture*, ComputeCommandEncoder::kMaximumBindings> textures{};
  std::array<std::byte*, ComputeCommandEncoder::kMaximumBindings> buffers{};
  std::array<std::size_t, ComputeCommandEncoder::kMaximumBindings> bufferLengths{};
  Size3 threadsPerGrid;
  Size3 threadsPerThreadgroup;
  ThreadPool* pool = nullptr;

  CpuTexture& texture(int index) const {
    QUINTREL_PRECONDITION(textures[static_cast<std::size_t>(index)] != nullptr, "kernel texture not bound");
    return *textures[static_cast<std::size_t>(index)];
  }

  // A typed view of a bound buffer holding at least `count` records.
  template <typename T>
  T* buffer(int index, std::size_t count = 1) const {
    const auto i = static_cast<std::size_t>(index);
    QUINTREL_PRECONDITION(buffers[i] != nullptr, "kernel buffer not bound");
    QUINTREL_PRECONDITION(bufferLengths[i] >= count * sizeof(T), "kernel buffer too small");
    return reinterpret_cast<T*>(buffers[i]);
  }

  template <typename T>
  std::size_t capacity(int index) const {
    return bufferLengths[static_cast<std::size_t>(index)] / sizeof(T);
  }
};

using CpuKernelFunction = void (*)(const CpuKernelArguments&);

}  // namespace quintrel
