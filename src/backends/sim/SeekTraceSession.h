#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sim/SeekTrace.h"
#include "backends/sim/SeekTraceWorld.h"

namespace quintrel {

// Seek's part of one replay: keeps the scene the trace has described so far (screens, the
// front window and its elements, held modifiers), runs seek's commands on the world and tells
// what seek shows and does as it happens (feedback texts, overlay pictures, pointer moves,
// mouse events).
class SeekTraceSession {
 public:
  // Installs the world's observers.
  explicit SeekTraceSession(SeekTraceWorld& world);
  // Removes them: the world may still draw and close as it goes.
  ~SeekTraceSession();
  SeekTraceSession(const SeekTraceSession&) = delete;
  SeekTraceSession& operator=(const SeekTraceSession&) = delete;

  void run(const SeekTrace::Command& command);

  // Told of each observation ("feedback \"1 of 3\"", "overlay 1 closed", ...).
  std::function<void(const std::string&)> onObservation;

 private:
  void record(const std::string& what);
  void overlayChanged(const SimOverlaySurface& surface);
  void applyScreens();
  void applyWindow();

  SeekTraceWorld& world_;
  std::string feedback_;
  std::vector<std::pair<const SimOverlaySurface*, std::string>> drawn_;
  std::vector<Rect> screens_;
  std::optional<std::size_t> mainScreen_;
  std::optional<Rect> window_;
  std::string elements_;
  EventFlags held_ = 0;
};

}  // namespace quintrel
