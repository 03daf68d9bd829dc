#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimViewerWindow.h"

namespace quintrel {

// Makes simulated viewer windows, all at the same initial place, and keeps them for tests.
class SimViewerWindowFactory : public ViewerWindowFactory {
 public:
  static constexpr WindowPoint kInitialOrigin{200, 600};

  std::shared_ptr<ViewerWindow> makeViewerWindow() override {
    if (failuresLeft_ > 0) {
      --failuresLeft_;
      return nullptr;
    }
    auto window = std::make_shared<SimViewerWindow>(kInitialOrigin);
    windows_.push_back(window);
    return window;
  }

  // The next `count` windows cannot be made.
  void failNext(int count) { failuresLeft_ = count; }
  const std::vector<std::shared_ptr<SimViewerWindow>>& windows() const { return windows_; }

 private:
  int failuresLeft_ = 0;
  std::vector<std::shared_ptr<SimViewerWindow>> windows_;
};

}  // namespace quintrel
