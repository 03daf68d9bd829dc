// The accessibility fixture format the simulated accessibility service reads.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "backends/sim/SimAccessibility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quintrel::SimAccessibility accessibility;
  try {
    accessibility.loadTree(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::invalid_argument&) {
    // A malformed fixture is refused with its line; that is the expected outcome.
  }
  return 0;
}
