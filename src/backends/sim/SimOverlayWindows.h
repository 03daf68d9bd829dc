#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backends/sim/SimOverlaySurface.h"
#include "ports/OverlayWindows.h"

namespace quintrel {

// Makes simulated overlay windows and keeps every one it made, closed ones too, in order, so
// tests can read them after their owner let go.
class SimOverlayWindows : public OverlayWindows {
 public:
  using Observer = std::function<void(const SimOverlaySurface&)>;

  std::unique_ptr<OverlaySurface> makeWindow(const OverlayWindowStyle& style) override;

  const std::vector<std::shared_ptr<SimOverlaySurface>>& made() const { return made_; }
  // The open window covering exactly this frame, or null.
  const SimOverlaySurface* openWindowAt(const Rect& frame) const;
  std::size_t openCount() const;
  // Called after every draw and every closing of any window.
  void setDrawObserver(Observer observer) { *observer_ = std::move(observer); }

 private:
  std::vector<std::shared_ptr<SimOverlaySurface>> made_;
  std::shared_ptr<Observer> observer_ = std::make_shared<Observer>();
};

}  // namespace quintrel
