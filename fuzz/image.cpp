// PNG and JPEG input of the command-line tools.
#include <cstdint>
#include <span>

#include "imagefile/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = quintrel::ImageFile::decode(std::span(data, size), "input");
  if (const auto* decoded = std::get_if<quintrel::ImageFile>(&image)) {
    // Every pixel is read, so memory the decoder never wrote shows under the sanitizers.
    unsigned sum = 0;
    for (const std::uint8_t value : decoded->rgba) sum += value;
    volatile unsigned keep = sum;
    (void)keep;
  }
  return 0;
}
