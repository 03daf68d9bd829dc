// Latency of the Linux keyboard backend: from the read of a physical key event on a grabbed
// keyboard's node to the last event it makes written to the virtual keyboard, through the whole
// keyboard pipeline (HID listeners, the keyboard's mapping, the event tap with the Hyper
// processor, modifier reconciliation). The device nodes are the recorded stand-ins: real pipes,
// so the reads and writes are the same system calls as on the kernel's nodes. Caps Lock is held
// as Hyper and J is typed, so every key down reconciles four modifiers around it. Reports p50
// and p99 and the heap allocations per event once warm.
#include <benchmark/benchmark.h>
#include <linux/input.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "CountingAllocator.h"
#include "backends/linux/EvemuParser.h"
#include "backends/linuxreplay/LinuxReplayWorld.h"
#include "base/QueueBarrier.h"
#include "base/ThreadQueue.h"

namespace quintrel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kKeyboard = "/dev/input/event3";

EvemuRecording usbKeyboard() {
  std::string error;
  auto recording = EvemuParser::parse(
      "N: Keyboard\nI: 0003 04d9 a115 0111\nB: 00 13 00 12\n"
      "B: 01 fe ff ff ff ff ff ff ff\nB: 01 ff ff ef ff df ff be fe\n"
      "B: 01 fb 5f 41 d8 fa 31 98 ff\nB: 01 07 03 01 02 07 00 00 00\nL: 01 0\n",
      error);
  return *recording;
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

void BM_ReadToVirtualWrite(benchmark::State& state) {
  LinuxReplayWorld world;
  world.defaults.find("keyRemap")->setFromText("1");  // Caps Lock as Hyper
  world.plug(kKeyboard, usbKeyboard());
  world.start();
  int fd = -1;
  for (int f : world.machine.pollFds()) {
    fd = f;
    break;  // the keyboard comes first, the virtual keyboard last
  }
  world.io.setWriteObserver({});  // the replay's transcript is not part of the path
  world.io.pushKey(kKeyboard, KEY_CAPSLOCK, true);
  world.machine.service(fd);
  world.runtime.runUntilIdle();

  std::vector<double> samples;
  samples.reserve(1 << 20);
  bool down = true;
  // Warm: the first taps grow what keeps its capacity afterwards.
  for (int i = 0; i < 64; ++i, down = !down) {
    world.io.pushKey(kKeyboard, KEY_J, down);
    world.machine.service(fd);
  }
  const std::size_t before = quintrel::bench::allocationCount();
  std::size_t pushAllocations = 0;
  for (auto _ : state) {
    const std::size_t beforePush = quintrel::bench::allocationCount();
    world.io.pushKey(kKeyboard, KEY_J, down);  // the kernel's side: not timed, not counted
    pushAllocations += quintrel::bench::allocationCount() - beforePush;
    const auto start = Clock::now();
    world.machine.service(fd);  // the read, the pipeline and the virtual keyboard's writes
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
    down = !down;
  }
  state.counters["allocs/event"] =
      static_cast<double>(quintrel::bench::allocationCount() - before - pushAllocations) /
      static_cast<double>(state.iterations());
  state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
  state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
  // Every J went out, each down with Hyper's four modifiers around it.
  std::size_t typed = 0;
  const auto devices = world.io.virtualDevices();
  for (const auto& e : devices.at(0).written) typed += e.code == KEY_J;
  if (typed < static_cast<std::size_t>(state.iterations())) state.SkipWithError("keys were lost");
}
BENCHMARK(BM_ReadToVirtualWrite)->UseManualTime()->Iterations(50000);

// The Linux backend alone, with no pipeline listening: read, the keyboard's mapping, the
// modifier bookkeeping and the virtual keyboard's write. What the pipeline adds above is the
// core's own work (its HID listener hands each value to the main queue).
void BM_BackendAlone(benchmark::State& state) {
  RecordedDeviceIo io;
  LinuxKeyboardMachine machine(io, [] {});
  io.addDevice(kKeyboard, usbKeyboard(), "usb-0000:00:14.0-1/input0");
  std::string error;
  machine.createVirtualKeyboard(RecordedDeviceIo::kUinputPath, error);
  machine.addKeyboard(kKeyboard, error);
  const int fd = machine.pollFds().front();
  const std::string path = kKeyboard;
  bool down = true;
  for (int i = 0; i < 64; ++i, down = !down) {
    io.pushKey(path, KEY_J, down);
    machine.service(fd);
  }
  std::vector<double> samples;
  samples.reserve(1 << 20);
  const std::size_t before = quintrel::bench::allocationCount();
  for (auto _ : state) {
    io.pushKey(path, KEY_J, down);
    const auto start = Clock::now();
    machine.service(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
    down = !down;
  }
  state.counters["allocs/event"] = static_cast<double>(quintrel::bench::allocationCount() - before) /
                                   static_cast<double>(state.iterations());
  state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
  state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
}
BENCHMARK(BM_BackendAlone)->UseManualTime()->Iterations(50000);

// What the real daemon adds per key that the virtual-time world above does not: the reading
// thread waits until the main queue, on a thread of its own, ran what the HID listeners queued.
void BM_ReadingThreadWaitsForTheMainQueue(benchmark::State& state) {
  ThreadQueue mainQueue("main", 1);
  QueueBarrier barrier(mainQueue);
  for (int i = 0; i < 64; ++i) barrier.pass(std::chrono::milliseconds(200));
  std::vector<double> samples;
  samples.reserve(1 << 20);
  const std::size_t before = quintrel::bench::allocationCount();
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!barrier.pass(std::chrono::milliseconds(200))) state.SkipWithError("the queue never came");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
  }
  state.counters["allocs/event"] = static_cast<double>(quintrel::bench::allocationCount() - before) /
                                   static_cast<double>(state.iterations());
  state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
  state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
}
BENCHMARK(BM_ReadingThreadWaitsForTheMainQueue)->UseManualTime()->Iterations(50000);

}  // namespace
}  // namespace quintrel
