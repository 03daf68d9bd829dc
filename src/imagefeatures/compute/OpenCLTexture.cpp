/*
 * Lays the slices of a texture out in one OpenCLMemory and finds them by byte offset. Host copies
 * go through sliceBytes(), while kernels get the same position from shape(), counted in samples.
 * Views share the memory and differ only in descriptor and offset.
 */
#include "imagefeatures/compute/OpenCLTexture.h"

#include <cstring>
#include <limits>

#include "base/Precondition.h"

namespace quintrel {

OpenCLTexture::OpenCLTexture(const TextureDescriptor& descriptor, std::shared_ptr<OpenCLContext> context)
    : Texture(descriptor) {
  QUINTREL_PRECONDITION(descriptor.width > 0 && descriptor.height > 0 && descriptor.arrayLength > 0,
                        "a texture needs a positive width, height and slice count");
  QUINTREL_PRECONDITION(descriptor.type == TextureType::type2DArray || descriptor.arrayLength == 1,
                        "a plain 2D texture has exactly one slice");
  memory_ = std::make_shared<OpenCLMemory>(std::move(context), bytesPerSlice() * static_cast<std::size_t>(arrayLength()));
}

// Used for views; it checks nothing, so the caller must pass an offset that leaves room for the
// whole described texture.
OpenCLTexture::OpenCLTexture(const TextureDescriptor& descriptor, std::shared_ptr<OpenCLMemory> memory, std::size_t offset)
    : Texture(descriptor), memory_(std::move(memory)), offset_(offset) {}

std::unique_ptr<Texture> OpenCLTexture::makeTextureView(int slice) {
  QUINTREL_PRECONDITION(slice >= 0 && slice < arrayLength(), "texture view slice out of range");
  TextureDescriptor view = descriptor();
  view.type = TextureType::type2D;
  view.arrayLength = 1;
  // Adding to offset_ instead of replacing it keeps a view of a view on the right slice.
  return std::unique_ptr<Texture>(new OpenCLTexture(view, memory_, offset_ + bytesPerSlice() * static_cast<std::size_t>(slice)));
}

cl_int4 OpenCLTexture::shape() const {
  // Slice 2 of a 100 × 50 r32Float stack starts at byte 2 · 100 · 50 · 4 = 40000, which is sample
  // 10000. For rg32Float a sample is the 8-byte pair, not a single float.
  const std::size_t offset = offset_ / bytesPerPixel(pixelFormat());
  QUINTREL_PRECONDITION(offset <= static_cast<std::size_t>(std::numeric_limits<cl_int>::max()), "texture offset beyond 32 bits");
  cl_int4 s;
  s.s[0] = static_cast<cl_int>(offset);
  s.s[1] = width();
  s.s[2] = height();
  s.s[3] = arrayLength();
  return s;
}

std::byte* OpenCLTexture::sliceBytes(int slice) const {
  QUINTREL_PRECONDITION(slice >= 0 && slice < arrayLength(), "texture slice out of range");
  return memory_->host() + offset_ + bytesPerSlice() * static_cast<std::size_t>(slice);
}

void OpenCLTexture::replaceSlice(int slice, const void* bytes) {
  QUINTREL_PRECONDITION(storageMode() == StorageMode::shared, "host writes need shared storage");
  // Reads exactly bytesPerSlice() bytes from the caller, without row padding, and needs the memory
  // to be mapped to the host.
  std::memcpy(sliceBytes(slice), bytes, bytesPerSlice());
}

void OpenCLTexture::getSlice(int slice, void* bytes) const {
  QUINTREL_PRECONDITION(storageMode() == StorageMode::shared, "host reads need shared storage");
  std::memcpy(bytes, sliceBytes(slice), bytesPerSlice());
}

}  // namespace quintrel
