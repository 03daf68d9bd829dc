// PNG and JPEG input of the command-line tools.
#include <cstdint>
#include <span>

#include "imagefile/ImageFile.h"

// Pictures are kept to 64x64: a larger one only takes longer (and the pages it touches) on the
// same decoding paths, and the refusal from the header is itself tested by every larger input.
constexpr std::int64_t kMaxFuzzedPixels = 64 * 64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = quintrel::ImageFile::decode(std::span(data, size), "input", kMaxFuzzedPixels);
  if (const auto* decoded = std::get_if<quintrel::ImageFile>(&image)) {
    // Every pixel is read, so memory the decoder never wrote shows under the sanitizers.
    unsigned sum = 0;
    for (const std::uint8_t value : decoded->rgba) sum += value;
    volatile unsigned keep = sum;
    (void)keep;
  }
  return 0;
}
