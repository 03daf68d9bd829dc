// Cost of one touchpad frame from the evdev read to the one-stroke recognizer's decision: the
// read of the device node (a pipe here: the same system call, the kernel's side written just
// before), the frame decoding, the tracker's filters and the recognizer, for a two-finger scroll on a Magic Trackpad 2. Also
// the decoding alone, and the heap allocations per frame of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "CountingAllocator.h"
#include "backends/linux/EvdevTouchFrames.h"
#include "backends/sim/SimMultitouchDevice.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "backends/sim/SimSystemLog.h"
#include "context/Context.h"
#include "touch/MTTouchTracker.h"
#include "touch/OneDrawRecognizer.h"

namespace quintrel {
namespace {

// A Magic Trackpad 2 as its driver describes it.
TouchpadAxes magicTrackpad2() {
  TouchpadAxes axes;
  axes.slots = 16;
  axes.x = {-3678, 3934, 47};
  axes.y = {-2478, 2587, 45};
  axes.pressure = AbsAxis{0, 253, 0};
  axes.touchMajor = AbsAxis{0, 1020, 0};
  axes.touchMinor = AbsAxis{0, 1020, 0};
  axes.hasTouchButton = true;
  return axes;
}

input_event event(double t, int type, int code, int value) {
  input_event e{};
  e.input_event_sec = static_cast<decltype(e.input_event_sec)>(t);
  e.input_event_usec =
      static_cast<decltype(e.input_event_usec)>((t - static_cast<double>(e.input_event_sec)) * 1e6);
  e.type = static_cast<std::uint16_t>(type);
  e.code = static_cast<std::uint16_t>(code);
  e.value = value;
  return e;
}

// Frame `n` of a two-finger scroll: both fingers move down a little each frame.
void scrollFrame(std::vector<input_event>& out, long n) {
  out.clear();
  const double t = 1.0 + static_cast<double>(n) * 0.011;
  const int y = -2000 + static_cast<int>(n % 400) * 10;
  if (n == 0) {
    out.push_back(event(t, EV_ABS, ABS_MT_SLOT, 0));
    out.push_back(event(t, EV_ABS, ABS_MT_TRACKING_ID, 1));
    out.push_back(event(t, EV_ABS, ABS_MT_POSITION_X, -500));
    out.push_back(event(t, EV_ABS, ABS_MT_PRESSURE, 60));
    out.push_back(event(t, EV_ABS, ABS_MT_TOUCH_MAJOR, 470));
    out.push_back(event(t, EV_ABS, ABS_MT_SLOT, 1));
    out.push_back(event(t, EV_ABS, ABS_MT_TRACKING_ID, 2));
    out.push_back(event(t, EV_ABS, ABS_MT_POSITION_X, 500));
    out.push_back(event(t, EV_ABS, ABS_MT_PRESSURE, 60));
    out.push_back(event(t, EV_ABS, ABS_MT_TOUCH_MAJOR, 470));
    out.push_back(event(t, EV_KEY, BTN_TOUCH, 1));
    out.push_back(event(t, EV_KEY, BTN_TOOL_DOUBLETAP, 1));
  }
  out.push_back(event(t, EV_ABS, ABS_MT_SLOT, 0));
  out.push_back(event(t, EV_ABS, ABS_MT_POSITION_Y, y));
  out.push_back(event(t, EV_ABS, ABS_MT_SLOT, 1));
  out.push_back(event(t, EV_ABS, ABS_MT_POSITION_Y, y + 5));
  out.push_back(event(t, EV_SYN, SYN_REPORT, 0));
}

void BM_DecodeFrame(benchmark::State& state) {
  std::size_t contacts = 0;
  EvdevTouchFrames frames(magicTrackpad2(),
                          [&](std::span<const MTTouch> c, double) { contacts += c.size(); });
  std::vector<input_event> events;
  events.reserve(32);
  long n = 0;
  std::size_t before = quintrel::bench::allocationCount();
  for (auto _ : state) {
    scrollFrame(events, n++);
    for (const auto& e : events) frames.feed(e);
  }
  state.counters["allocs/frame"] =
      static_cast<double>(quintrel::bench::allocationCount() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(contacts);
}
BENCHMARK(BM_DecodeFrame);

void BM_ReadToDecision(benchmark::State& state) {
  TestContext context;
  SimSystemLog log;
  const TouchpadAxes axes = magicTrackpad2();
  SimMultitouchDevice device({1, 0, false, true, axes.sensorSize()});
  DevicesModel model(false);
  model.addDevice(DeviceId{1}, DeviceType::magicTrackpad2);
  MTTouchTracker tracker(model, context.defaults(), log);
  SimEventPoster poster;
  SimStatusItemImage status;
  SimHapticFeedback haptics;
  SimPointerEvents pointer;
  OneDrawRecognizer recognizer({context.defaults(), context.keyState(), poster, status,
                                context.mainQueue(), haptics, pointer},
                               true);
  // What the trackpad registrar does with each frame, minus its copy of the contacts.
  EvdevTouchFrames frames(axes, [&](std::span<const MTTouch> contacts, double t) {
    auto event = tracker.makeTouchEvent(&device, contacts, t);
    if (event) recognizer.handle(*event);
  });
  // The device node: a pipe holding what the kernel queued, read the way the node is read.
  int node[2];
  if (::pipe(node) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  std::vector<input_event> events;
  events.reserve(32);
  std::array<input_event, 64> buffer{};
  long n = 0;
  std::size_t before = quintrel::bench::allocationCount();
  for (auto _ : state) {
    scrollFrame(events, n++);
    if (::write(node[1], events.data(), events.size() * sizeof(input_event)) < 0) break;
    const ssize_t got = ::read(node[0], buffer.data(), sizeof buffer);
    for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(input_event)); ++i) {
      frames.feed(buffer[static_cast<std::size_t>(i)]);
    }
  }
  state.counters["allocs/frame"] =
      static_cast<double>(quintrel::bench::allocationCount() - before) / static_cast<double>(state.iterations());
  ::close(node[0]);
  ::close(node[1]);
}
BENCHMARK(BM_ReadToDecision);

}  // namespace
}  // namespace quintrel
