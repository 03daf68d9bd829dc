#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// A texture in host memory: slices one after another, rows tightly packed, so kernels walk
// contiguous float rows.
class CpuTexture : public Texture {
 public:
  explicit CpuTexture(const TextureDescriptor& descriptor);

  std::unique_ptr<Texture> makeTextureView(int slice) override;
  void replaceSlice(int slice, const void* bytes) override;
  void getSlice(int slice, void* bytes) const override;

  std::byte* sliceBytes(int slice);
  const std::byte* sliceBytes(int slice) const;
  // Float view of a slice; the channels of one sample are adjacent.
  float* floats(int slice) { return reinterpret_cast<float*>(sliceBytes(slice)); }
  const float* floats(int slice) const { return reinterpret_cast<const float*>(sliceBytes(slice)); }
  const std::uint8_t* bytes(int slice) const { return reinterpret_cast<const std::uint8_t*>(sliceBytes(slice)); }

 private:
  // A view: the storage of another texture, from the given byte offset.
  CpuTexture(const TextureDescriptor& descriptor, std::shared_ptr<std::byte> storage, std::size_t offset);

  std::shared_ptr<std::byte> storage_;
  std::size_t offset_ = 0;
};

}  // namespace quintrel
