#pragma once

#include <string>
#include <vector>

#include "backends/sim/SeekTraceSession.h"
#include "backends/sim/SeekTraceWorld.h"
#include "backends/sim/SimKeyboardWorld.h"
#include "backends/sim/SimTouchWorld.h"
#include "backends/sim/TouchTraceObserver.h"

namespace quintrel {

// Everything a replayed trace runs on: the keyboard world, and the touch and seek worlds beside
// it sharing its settings, clock and machine. Observations of every piece end up in one
// transcript, in the order they happened.
class TraceReplayWorld {
 public:
  TraceReplayWorld();
  ~TraceReplayWorld();
  TraceReplayWorld(const TraceReplayWorld&) = delete;
  TraceReplayWorld& operator=(const TraceReplayWorld&) = delete;

  // Program start-up, once.
  void start();
  bool started() const { return keyboard.started(); }

  // Before each command, once start-up (if due) has run.
  void beginCommand();
  // Lets the queues run what is due now, then collects what the pieces observed.
  void settle();
  // "T what", with T the virtual time now; for observations of pieces other than the machine.
  void observe(const std::string& what);
  // The transcript's length now: an observation inserted there later comes before everything
  // observed after this call (a touch event before what the recognizer did with it).
  std::size_t mark();
  void observeAt(std::size_t mark, const std::string& what);
  std::string timestamp();

  // Every observation so far.
  const std::vector<std::string>& transcript();
  // The observations so far, forgotten here (and by the machine) once taken.
  std::vector<std::string> takeTranscript();

  SimKeyboardWorld keyboard;
  SimTouchWorld touch{keyboard};
  SeekTraceWorld seek{keyboard};
  // Runs seek's commands and tells what seek shows and does.
  SeekTraceSession seekSession{seek};

 private:
  void collectMachine();

  TouchTraceObserver touchObserver_;
  std::size_t commandMark_ = 0;
  std::vector<std::string> lines_;
  std::size_t machineLinesTaken_ = 0;
};

}  // namespace quintrel
