// Long runs: memory stays flat and the log folder bounded.
//
// - TenMillionKeyEvents: ten million physical key events (plain keys, Hyper chords, caps-plus
//   keys) through the whole keyboard pipeline on the simulated machine. Counters: resident
//   memory after a warm-up and at the end, in kB.
// - HourWithLogRotation: an hour of virtual time of typing with debug logging to a file that
//   rotates at 64 kB over three files. Counters: resident memory before and after, and the log
//   folder's size against its bound (3 x 64 kB plus a line).
//
// Run: build/bench/bench_long_runs (about a minute on a quiet machine).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "backends/sim/SimKeyboardWorld.h"
#include "logging/FileDestination.h"

namespace quintrel {
namespace {

double residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// One round of a typist's keys: a letter, a Hyper chord on Caps Lock, a caps-plus arrow, a
// shifted letter. Twelve events.
void typeRound(SimKeyboardWorld& w) {
  w.machine.keyDown(4);
  w.machine.keyUp(4);
  w.machine.keyDown(57);
  w.machine.keyDown(13);
  w.machine.keyUp(13);
  w.machine.keyUp(57);
  w.machine.keyDown(57);
  w.machine.keyDown(11);
  w.machine.keyUp(11);
  w.machine.keyUp(57);
  w.machine.keyDown(225);
  w.machine.keyUp(225);
}

void prepare(SimKeyboardWorld& w) {
  const auto on = OptionalBool::userEnabled;
  w.defaults.keyRemap().set(on);
  w.defaults.capsHjklArrows().set(on);
  w.start();
}

void BM_TenMillionKeyEvents(benchmark::State& state) {
  constexpr long kEvents = 10'000'000;
  for (auto _ : state) {
    SimKeyboardWorld w;
    prepare(w);
    double before = 0;
    for (long done = 0; done < kEvents; done += 12) {
      typeRound(w);
      if (done % 12'000 == 0) {
        w.runtime.runUntilIdle();
        w.machine.clearObservations();  // what applications saw is the harness's, not the program's
      }
      if (done == 120'000) before = residentKilobytes();
    }
    state.counters["rss_after_warmup_kB"] = before;
    state.counters["rss_at_end_kB"] = residentKilobytes();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_TenMillionKeyEvents)->Iterations(1)->Unit(benchmark::kSecond);

void BM_HourWithLogRotation(benchmark::State& state) {
  constexpr std::uint64_t kMaxSize = 64 * 1024;
  constexpr int kFiles = 3;
  for (auto _ : state) {
    char folderName[] = "/tmp/quintrel-long-run-XXXXXX";
    if (::mkdtemp(folderName) == nullptr) {
      state.SkipWithError("cannot make a temporary folder");
      return;
    }
    const std::filesystem::path folder = folderName;
    {
      SimKeyboardWorld w;
      w.defaults.logDebug().set(OptionalBool::userEnabled);
      auto file = std::make_shared<FileDestination>(w.runtime, folder / "Logging.log");
      file->logFileMaxSize = kMaxSize;
      file->logFileAmount = kFiles;
      file->minLevel = LogLevel::verbose;
      w.logging.addDestination(file);
      prepare(w);
      double before = 0;
      // A round of typing every 50 ms of virtual time, a note in the log each time.
      for (int tick = 0; tick < 72'000; ++tick) {
        typeRound(w);
        w.logging.debug("typed round " + std::to_string(tick));
        w.runtime.advance(Duration(0.05));
        if (tick % 1000 == 0) w.machine.clearObservations();
        if (tick == 6000) before = residentKilobytes();
      }
      state.counters["rss_after_5min_kB"] = before;
      state.counters["rss_after_hour_kB"] = residentKilobytes();
    }
    std::uintmax_t bytes = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      bytes += entry.file_size();
      ++files;
    }
    state.counters["log_files"] = files;
    state.counters["log_folder_kB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["log_bound_kB"] = static_cast<double>(kFiles * kMaxSize) / 1024.0 + 1;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(BM_HourWithLogRotation)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quintrel
