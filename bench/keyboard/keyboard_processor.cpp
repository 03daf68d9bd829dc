// Per-event cost of the hyper event processor on a realistic mix of plain keys, Hyper keys,
// caps-plus keys and mouse buttons: nanoseconds per event, and heap allocations per event
// counted by a replaced global operator new (in this program only).
#include <benchmark/benchmark.h>


#include "CountingAllocator.h"
#include "backends/sim/SimKeyboardWorld.h"
#include "keyboard/HyperEventProcessor.h"

namespace quintrel {
namespace {

// Replays a fixed cycle of input events through one HyperEventProcessor, one event per benchmark
// iteration, and averages the time and heap allocations. Each step pairs an event with the Hyper
// and Caps Lock state that the loop writes into the shared key state before the processor sees it.
// The processor and its simulated world live for the whole run, so state left by one step carries
// into the next and the order of the steps matters.
struct Step {
  InputEvent event;
  bool hyper = false;
  bool capsHeld = false;
};

InputEvent make(EventType type, VirtualKeyCode code, EventFlags flags) {
  InputEvent e;
  e.type = type;
  e.keyCode = code;
  e.flags = flags;
  return e;
}

void BM_ProcessorMixedEvents(benchmark::State& state) {
  SimKeyboardWorld w;
  const auto on = OptionalBool::userEnabled;
  w.defaults.capsHjklArrows().set(on);
  w.defaults.capsSpaceEnter().set(on);
  w.defaults.shiftDeleteToForward().set(on);
  w.defaults.homeEndLines().set(on);
  w.defaults.pasteRemapped().set(on);
  w.machine.inputSource().select("com.apple.keylayout.Colemak");
  HyperEventProcessor processor(w.runtime.notifications(), w.defaults, w.keyState, w.hyperFlags,
                                w.logging, w.systemLog, w.machine.inputSource(), nullptr);

  const Step mix[] = {
      {make(EventType::keyDown, 0, 0)},                                    // plain keys
      {make(EventType::keyUp, 0, 0)},
      {make(EventType::keyDown, 14, EventFlag::shift)},
      {make(EventType::keyUp, 14, EventFlag::shift)},
      {make(EventType::flagsChanged, 55, EventFlag::command), true},       // Hyper
      {make(EventType::keyDown, 38, EventFlag::command), true},
      {make(EventType::keyUp, 38, EventFlag::command), true},
      {make(EventType::keyDown, 123, 0xA00000 | EventFlag::command), true},
      {make(EventType::leftMouseDown, 0, EventFlag::command), true},        // mouse
      {make(EventType::leftMouseUp, 0, EventFlag::command), true},
      {make(EventType::rightMouseDown, 0, 0)},
      {make(EventType::rightMouseUp, 0, 0)},
      {make(EventType::keyDown, 45, 0), false, true},                      // caps-plus
      {make(EventType::keyUp, 45, 0), false, true},
      {make(EventType::keyDown, 49, EventFlag::shift), false, true},
      {make(EventType::keyDown, 51, EventFlag::shift)},                    // presets
      {make(EventType::keyDown, 115, EventFlag::secondaryFn)},
      {make(EventType::keyDown, 9, EventFlag::command)},
  };
  constexpr std::size_t count = sizeof(mix) / sizeof(mix[0]);

  // Steps wrap after the last of the 18, so 1,000 iterations make 55 full passes and 10 events of
  // another.
  std::size_t i = 0;
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    const Step& step = mix[i];
    i = i + 1 == count ? 0 : i + 1;
    w.keyState.hyperActive = step.hyper;
    w.keyState.capsLockHeld = step.capsHeld;
    // The flag is left alone while caps is held, so it can carry across the three caps-plus steps;
    // the next step, key 51, clears it.
    if (!step.capsHeld) w.keyState.capsComboFired = false;
    // A fresh copy keeps the table unchanged for later passes, and is made before the counter is
    // read so it stays out of the allocation count.
    InputEvent event = step.event;
    const std::uint64_t before = quintrel::bench::allocationCount();
    benchmark::DoNotOptimize(processor.handleEvent(event));
    allocated += quintrel::bench::allocationCount() - before;
    benchmark::DoNotOptimize(event);
  }
  state.SetItemsProcessed(state.iterations());
  // kAvgIterations divides the total by the iterations: 9 allocations in 18 events would show as
  // 0.5.
  state.counters["allocs_per_event"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessorMixedEvents);

}  // namespace
}  // namespace quintrel
