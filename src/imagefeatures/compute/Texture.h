#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "imagefeatures/compute/PixelFormat.h"

namespace quintrel {

// An image (or stack of equally sized images) owned by a device. Kernels address samples by
// (x, y, slice); the host reads and writes whole slices of shared textures, rows tightly packed.
class Texture {
 public:
  explicit Texture(const TextureDescriptor& descriptor) : descriptor_(descriptor) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  TextureType type() const { return descriptor_.type; }
  PixelFormat pixelFormat() const { return descriptor_.pixelFormat; }
  int width() const { return descriptor_.width; }
  int height() const { return descriptor_.height; }
  int arrayLength() const { return descriptor_.arrayLength; }
  StorageMode storageMode() const { return descriptor_.storageMode; }
  const TextureDescriptor& descriptor() const { return descriptor_; }
  std::size_t bytesPerRow() const { return static_cast<std::size_t>(width()) * bytesPerPixel(pixelFormat()); }
  std::size_t bytesPerSlice() const { return bytesPerRow() * static_cast<std::size_t>(height()); }

  const std::string& label() const { return label_; }
  void setLabel(std::string label) { label_ = std::move(label); }

  // A plain 2D texture that shows one slice of this one: same size, format and storage, no
  // copy. Writes through either are seen by both; the view keeps the storage alive.
  virtual std::unique_ptr<Texture> makeTextureView(int slice) = 0;

  // Host access; only for shared storage and only while no command buffer runs.
  virtual void replaceSlice(int slice, const void* bytes) = 0;
  virtual void getSlice(int slice, void* bytes) const = 0;

 private:
  TextureDescriptor descriptor_;
  std::string label_;
};

}  // namespace quintrel
