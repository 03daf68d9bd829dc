#pragma once

#include <cstddef>
#include <memory>

#include "imagefeatures/compute/OpenCLMemory.h"
#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// A texture in OpenCL memory with the CPU textures' layout (slices one after another, rows
// tightly packed); kernels address it through its shape. A view shares its texture's memory
// from an offset.
class OpenCLTexture : public Texture {
 public:
  OpenCLTexture(const TextureDescriptor& descriptor, std::shared_ptr<OpenCLContext> context);

  std::unique_ptr<Texture> makeTextureView(int slice) override;
  void replaceSlice(int slice, const void* bytes) override;
  void getSlice(int slice, void* bytes) const override;

  const std::shared_ptr<OpenCLMemory>& memory() const { return memory_; }
  // x: offset of slice 0 in samples, y: width, z: height, w: slices.
  cl_int4 shape() const;
  std::byte* sliceBytes(int slice) const;

 private:
  OpenCLTexture(const TextureDescriptor& descriptor, std::shared_ptr<OpenCLMemory> memory, std::size_t offset);

  std::shared_ptr<OpenCLMemory> memory_;
  std::size_t offset_ = 0;
};

}  // namespace quintrel
