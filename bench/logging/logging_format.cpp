/*
 * Times how long the console destination takes to turn one fixed log entry into a line, in its
 * default format and in the $J format, and what a debug call costs when its only destination wants
 * warnings and above. The two format benchmarks call the destination directly, while the filtering
 * one goes through Logging. Setup stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

LogEntry sampleEntry() {
  return LogEntry{LogLevel::info, "Seek found 12 matches on 2 screens", "main",
                  "/src/seek/VisionManager.cpp", "startSeek", 412, std::nullopt,
                  Date::fromUnixSeconds(1773500966.535)};
}

// One line in the default format, local time zone included.
void BM_FormatDefaultLine(benchmark::State& state) {
  ManualRuntime runtime;
  SimSystemLog systemLog;
  auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
  const LogEntry entry = sampleEntry();
  for (auto _ : state) benchmark::DoNotOptimize(console->formatted(entry));
}
BENCHMARK(BM_FormatDefaultLine);

void BM_FormatJsonLine(benchmark::State& state) {
  ManualRuntime runtime;
  SimSystemLog systemLog;
  auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
  // Set before the loop, this is the one difference from the default-format benchmark, so the two
  // times compare directly.
  console->format = "$J";
  const LogEntry entry = sampleEntry();
  for (auto _ : state) benchmark::DoNotOptimize(console->formatted(entry));
}
BENCHMARK(BM_FormatJsonLine);

// What a debug call costs when every destination is above debug.
void BM_FilteredOutCall(benchmark::State& state) {
  ManualRuntime runtime;
  SimSystemLog systemLog;
  Logging log(runtime);
  auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
  console->minLevel = LogLevel::warning;
  log.addDestination(console);
  int value = 0;
  for (auto _ : state) {
    // The text is built inside the lambda, so a call dropped before running it pays for no string
    // and leaves value at 0.
    log.debug([&] { return std::to_string(++value); });
  }
  benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_FilteredOutCall);

}  // namespace
}  // namespace quintrel
