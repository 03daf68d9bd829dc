#include "backends/sim/TraceReplayWorld.h"

#include <cstdio>

namespace quintrel {

TraceReplayWorld::TraceReplayWorld() {
  touch.onObservation = [this](const std::string& what) { observe(what); };
  seekSession.onObservation = [this](const std::string& what) { observe(what); };
}

TraceReplayWorld::~TraceReplayWorld() {
  // The transcript goes before the pieces that might still report while they shut down.
  touch.onObservation = nullptr;
  seekSession.onObservation = nullptr;
}

void TraceReplayWorld::start() {
  if (started()) return;
  // The touch pieces exist before the tap that hands them gesture events; the device listener
  // starts with the tap.
  touch.prepare();
  keyboard.start(nullptr, touch.gestureSink(), [this] { touch.start(); });
  // Seek joins the running pipeline.
  seek.start();
  collectMachine();
}

void TraceReplayWorld::beginCommand() { commandMark_ = mark(); }

void TraceReplayWorld::settle() {
  keyboard.runtime.runUntilIdle();
  touchObserver_.report(*this, commandMark_);
  collectMachine();
}

void TraceReplayWorld::observe(const std::string& what) {
  // The machine's lines so far come first: they happened before this.
  collectMachine();
  lines_.push_back(timestamp() + what);
}

std::size_t TraceReplayWorld::mark() {
  collectMachine();
  return lines_.size();
}

void TraceReplayWorld::observeAt(std::size_t mark, const std::string& what) {
  collectMachine();
  if (mark > lines_.size()) mark = lines_.size();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(mark), timestamp() + what);
}

std::string TraceReplayWorld::timestamp() {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f ", keyboard.runtime.manualClock().elapsed());
  return time;
}

const std::vector<std::string>& TraceReplayWorld::transcript() {
  collectMachine();
  return lines_;
}

std::vector<std::string> TraceReplayWorld::takeTranscript() {
  collectMachine();
  std::vector<std::string> taken = std::move(lines_);
  lines_.clear();
  keyboard.machine.clearObservations();
  machineLinesTaken_ = 0;
  commandMark_ = 0;
  return taken;
}

void TraceReplayWorld::collectMachine() {
  const auto& machineLines = keyboard.machine.transcript();
  for (; machineLinesTaken_ < machineLines.size(); ++machineLinesTaken_) {
    lines_.push_back(machineLines[machineLinesTaken_]);
  }
}

}  // namespace quintrel
