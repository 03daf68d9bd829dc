/*
 * Decodes PNG and JPEG bytes to four-channel pixels, returning either the picture or an error
 * text. A file read from disk is loaded under a size cap and goes through the same decode path as
 * bytes in memory. There the size is checked first, a short PNG palette is extended in a copy, the
 * header yields the dimensions, and only a picture within the limits is fully decoded. The steps
 * share no state here except the decoder's own last failure reason, which is fetched straight
 * after the call that failed.
 */
#include "imagefile/ImageFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <array>
#include <climits>
#include <optional>

#include "base/BoundedFile.h"

namespace quintrel {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kFullPaletteBytes = 256 * 3;

// Each byte is widened before its shift; as a promoted int, a top byte of 0x80 or more would reach
// the sign bit.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bitwise CRC-32 as PNG chunks use it, lowest bit first. The subtraction yields an all-ones mask
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A palette picture may hold indexes past the end of its palette. The decoder would read those
// entries from memory it never set, so a short palette is padded with opaque black to all 256
// entries first. Nothing when the picture needs no change.
std::optional<std::vector<std::uint8_t>> withFullPalette(std::span<const std::uint8_t> png) {
  // 25 is a whole IHDR chunk: 4 length, 4 type, 13 data and 4 CRC bytes. This check keeps the
  // fixed-offset reads below in bounds.
  if (png.size() < kPngSignature.size() + 25 ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin())) {
    return std::nullopt;
  }
  constexpr std::size_t kColorTypeOffset = 8 + 8 + 9;  // signature, IHDR length and type, then
                                                       // width, height and bit depth
  if (bigEndian32(png.data() + 12) != 0x49484452u || png[kColorTypeOffset] != 3) return std::nullopt;
  std::size_t at = kPngSignature.size();
  while (at + 12 <= png.size()) {
    const std::uint32_t length = bigEndian32(png.data() + at);
    const std::uint32_t type = bigEndian32(png.data() + at + 4);
    // The loop condition guarantees 12 bytes at this position, so the subtraction can't wrap,
    // whereas adding an untrusted length first might.
    if (length > png.size() - at - 12) return std::nullopt;  // truncated: the decoder says so
    if (type == 0x504c5445u) {  // PLTE
      // A full palette needs no padding, and a length that isn't whole RGB triples is left for the
      // decoder to judge.
      if (length >= kFullPaletteBytes || length % 3 != 0) return std::nullopt;
      std::vector<std::uint8_t> padded(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
      appendBigEndian32(padded, kFullPaletteBytes);
      // The CRC covers type and data but not the length, so its range starts here.
      const std::size_t chunkStart = padded.size();
      padded.insert(padded.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      // With 2 colours, the 4 type and 6 data bytes grow to 772, adding 762 zeros.
      padded.resize(chunkStart + 4 + kFullPaletteBytes, 0);
      appendBigEndian32(padded, crc32({padded.data() + chunkStart, 4 + kFullPaletteBytes}));
      // Resumes after the old CRC, which the new one replaces.
      padded.insert(padded.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length), png.end());
      return padded;
    }
    if (type == 0x49444154u) return std::nullopt;  // IDAT before any palette: the decoder refuses
    at += 12 + length;
  }
  return std::nullopt;
}

std::string failureReason() {
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unknown problem";
}

}  // namespace

std::variant<ImageFile, std::string> ImageFile::decode(std::span<const std::uint8_t> bytes,
                                                       const std::string& name,
                                                       std::int64_t maxPixels) {
  if (bytes.empty()) return name + ": empty file, not an image";
  if (bytes.size() > kMaxFileBytes) return name + ": is larger than " + describeSize(kMaxFileBytes);
  const auto padded = withFullPalette(bytes);
  // The span now views the padded copy, which must stay alive until the pixels are loaded.
  if (padded) bytes = *padded;
  // Fits an int: the cap is 128 MiB and padding adds at most 768 bytes.
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    return name + ": not a readable PNG or JPEG image (" + failureReason() + ")";
  }
  // With the default limit of 2^26 pixels, 32768x2048 just passes and 32768x2049 is refused.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      std::int64_t{width} * height > maxPixels) {
    return name + ": image size " + std::to_string(width) + "x" + std::to_string(height) +
           " is out of range (at most " + std::to_string(maxPixels) + " pixels, " +
           std::to_string(kMaxSide) + " on a side)";
  }
  // The final 4 forces RGBA output whatever the source holds; `channels` still receives the
  // source's count, so it must not size the copy.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (pixels == nullptr) return name + ": not a readable PNG or JPEG image (" + failureReason() + ")";
  ImageFile image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return image;
}

std::variant<ImageFile, std::string> ImageFile::read(const std::filesystem::path& path) {
  std::string error;
  const auto contents = readFileAtMost(path, kMaxFileBytes, error);
  if (!contents) return error;
  return decode({reinterpret_cast<const std::uint8_t*>(contents->data()), contents->size()}, path.string());
}

}  // namespace quintrel
