// What the input threads pay per event to read a setting through the registry, and what a
// set costs on the main thread with an observer attached.
#include <benchmark/benchmark.h>

#include "settings/Defaults.h"
#include "settings/MemorySettingsStore.h"

namespace {

using namespace quintrel;

void BM_ReadIntSetting(benchmark::State& state) {
  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  // Nothing is written to the store first, so this times repeated reads of a setting that was
  // never set.
  for (auto _ : state) benchmark::DoNotOptimize(defaults.physicalKeycode().value());
}
BENCHMARK(BM_ReadIntSetting);

void BM_ReadThreeStateSwitch(benchmark::State& state) {
  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  for (auto _ : state) benchmark::DoNotOptimize(defaults.applyToClick().isNotOff());
}
BENCHMARK(BM_ReadThreeStateSwitch);

void BM_ReadStringSetSetting(benchmark::State& state) {
  MemorySettingsStore store;
  // Stored before Defaults is built, so the value is there however early the registry reads it.
  // The text is a JSON array of two strings.
  store.setString("typeToSeekEnabledAppIDs", R"(["com.example.a","com.example.b"])");
  NotificationCenter center;
  Defaults defaults(center, store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(defaults.typeToSeekEnabledAppIDs().typedValue());
  }
}
BENCHMARK(BM_ReadStringSetSetting);

void BM_SetObservedSetting(benchmark::State& state) {
  MemorySettingsStore store;
  NotificationCenter center;
  Defaults defaults(center, store);
  int seen = 0;
  // Holding the subscription in a local keeps it alive through the loop. The lambda refers to
  // seen, which is declared earlier and so destroyed later.
  auto subscription = defaults.physicalKeycode().onChange([&](const Notification&) { ++seen; });
  std::int64_t next = 1;
  // The values run 1, 2, 3 and on, so no set repeats the one before it and none could be skipped
  // as unchanged.
  for (auto _ : state) defaults.physicalKeycode().set(next++);
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_SetObservedSetting);

}  // namespace
