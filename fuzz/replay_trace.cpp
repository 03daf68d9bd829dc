// The replay trace: parsed, and when it parses and stays short, run through the simulated
// machine, so the commands' values reach the pipelines too.
#include <cstdint>
#include <sstream>
#include <string>

#include "backends/sim/TraceReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintrel;
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const auto commands = TraceReplay::parse(input, error);
  if (!commands || commands->size() > 64) return 0;
  double seconds = 0;
  for (const auto& command : *commands) seconds += command.seconds;
  if (seconds > 600) return 0;  // virtual time is cheap, but not free
  (void)TraceReplay::run(*commands);
  return 0;
}
