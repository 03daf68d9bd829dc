// The replay trace: parsed, and when it parses and stays short, run through the simulated
// machine, so the commands' values reach the pipelines too.
#include <cstdint>
#include <sstream>
#include <string>

#include "backends/sim/TraceReplay.h"

namespace {

// A simulated screen is a picture of its size that every seek captures and filters: its cost
// grows with its area while the paths stay the same. Traces whose screens add up to more than
// this are only parsed; the seeds with small screens keep the seek paths running.
constexpr double kMaxRunScreenArea = 2 * 320.0 * 240.0;

double screenArea(const std::string& trace) {
  std::istringstream lines(trace);
  double area = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string verb;
    double x = 0, y = 0, width = 0, height = 0;
    if (words >> verb && verb == "screen" && words >> x >> y >> width >> height) area += width * height;
  }
  return area;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintrel;
  const std::string trace(reinterpret_cast<const char*>(data), size);
  std::istringstream input(trace);
  std::string error;
  const auto commands = TraceReplay::parse(input, error);
  if (!commands || commands->size() > 64) return 0;
  double seconds = 0;
  for (const auto& command : *commands) seconds += command.seconds;
  if (seconds > 600) return 0;  // virtual time is cheap, but not free
  if (!(screenArea(trace) <= kMaxRunScreenArea)) return 0;
  (void)TraceReplay::run(*commands);
  return 0;
}
