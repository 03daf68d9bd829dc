/*
 * Stores the slices of a texture in a single block of host pages and finds a slice by byte offset.
 * Views share that block through storage_ and differ in descriptor and offset_, so a write through
 * a view shows up in the parent texture. Host copies go through sliceBytes(), which checks the
 * slice index.
 */
#include "imagefeatures/compute/CpuTexture.h"

#include <cstring>
#include <new>

#include "base/Precondition.h"
#include "imagefeatures/compute/HostPages.h"

namespace quintrel {

CpuTexture::CpuTexture(const TextureDescriptor& descriptor) : Texture(descriptor) {
  QUINTREL_PRECONDITION(descriptor.width > 0 && descriptor.height > 0 && descriptor.arrayLength > 0,
                        "a texture needs a positive width, height and slice count");
  QUINTREL_PRECONDITION(descriptor.type == TextureType::type2DArray || descriptor.arrayLength == 1,
                        "a plain 2D texture has exactly one slice");
  // Zeroed so a texture never exposes stale memory.
  auto pages = std::make_shared<HostPages>(bytesPerSlice() * static_cast<std::size_t>(arrayLength()));
  // Aliasing shared_ptr: it points at the bytes but shares ownership of the HostPages object, so
  // the mapping lasts until the last texture or view lets go.
  storage_ = std::shared_ptr<std::byte>(pages, pages->data());
}

CpuTexture::CpuTexture(const TextureDescriptor& descriptor, std::shared_ptr<std::byte> storage, std::size_t offset)
    : Texture(descriptor), storage_(std::move(storage)), offset_(offset) {}

std::unique_ptr<Texture> CpuTexture::makeTextureView(int slice) {
  QUINTREL_PRECONDITION(slice >= 0 && slice < arrayLength(), "texture view slice out of range");
  TextureDescriptor view = descriptor();
  view.type = TextureType::type2D;
  view.arrayLength = 1;
  // With 1000 bytes per slice, a view of slice 3 gets offset 3000, and its own slice 0 resolves to
  // that byte. Adding offset_ keeps a view of a view correct. Plain new is used because
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<Texture>(new CpuTexture(view, storage_, offset_ + bytesPerSlice() * static_cast<std::size_t>(slice)));
}

std::byte* CpuTexture::sliceBytes(int slice) {
  QUINTREL_PRECONDITION(slice >= 0 && slice < arrayLength(), "texture slice out of range");
  return storage_.get() + offset_ + bytesPerSlice() * static_cast<std::size_t>(slice);
}

const std::byte* CpuTexture::sliceBytes(int slice) const {
  QUINTREL_PRECONDITION(slice >= 0 && slice < arrayLength(), "texture slice out of range");
  return storage_.get() + offset_ + bytesPerSlice() * static_cast<std::size_t>(slice);
}

void CpuTexture::replaceSlice(int slice, const void* bytes) {
  QUINTREL_PRECONDITION(storageMode() == StorageMode::shared, "host writes need shared storage");
  // Copies bytesPerSlice() bytes, so the caller's block must be at least that long and tightly
  // packed.
  std::memcpy(sliceBytes(slice), bytes, bytesPerSlice());
}

void CpuTexture::getSlice(int slice, void* bytes) const {
  QUINTREL_PRECONDITION(storageMode() == StorageMode::shared, "host reads need shared storage");
  std::memcpy(bytes, sliceBytes(slice), bytesPerSlice());
}

}  // namespace quintrel
