#pragma once

#include <cstddef>

namespace quintrel {

// The three sample layouts the feature library uses: grey and difference images, gradient
// pairs, and the 8-bit colour input.
enum class PixelFormat { r32Float, rg32Float, bgra8Unorm };

constexpr std::size_t bytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::r32Float: return 4;
    case PixelFormat::rg32Float: return 8;
    case PixelFormat::bgra8Unorm: return 4;
  }
  return 0;
}

constexpr const char* pixelFormatName(PixelFormat format) {
  switch (format) {
    case PixelFormat::r32Float: return "r32Float";
    case PixelFormat::rg32Float: return "rg32Float";
    case PixelFormat::bgra8Unorm: return "bgra8Unorm";
  }
  return "?";
}

enum class TextureType { type2D, type2DArray };

// Shared storage is readable and writable by the host; private storage only by kernels.
enum class StorageMode { shared, privateStorage };

struct TextureDescriptor {
  TextureType type = TextureType::type2D;
  PixelFormat pixelFormat = PixelFormat::r32Float;
  int width = 0;
  int height = 0;
  int arrayLength = 1;
  StorageMode storageMode = StorageMode::shared;
};

// A grid or thread-group extent in up to three dimensions.
struct Size3 {
  std::size_t width = 1;
  std::size_t height = 1;
  std::size_t depth = 1;
};

}  // namespace quintrel
