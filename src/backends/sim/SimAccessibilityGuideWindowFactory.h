/*
 * Shares ownership of the windows it creates, so a test can still read one after the program has
 * dropped its own reference.
 */
#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimAccessibilityGuideWindow.h"

namespace quintrel {

// Makes guide windows and keeps each for tests.
class SimAccessibilityGuideWindowFactory : public AccessibilityGuideWindowFactory {
 public:
  std::shared_ptr<AccessibilityGuideWindow> makeGuideWindow() override {
    auto window = std::make_shared<SimAccessibilityGuideWindow>();
    windows_.push_back(window);
    return window;
  }

  int madeCount() const { return static_cast<int>(windows_.size()); }
  // Null before the first makeGuideWindow. The raw pointer carries no ownership.
  SimAccessibilityGuideWindow* lastWindow() const {
    return windows_.empty() ? nullptr : windows_.back().get();
  }

 private:
  std::vector<std::shared_ptr<SimAccessibilityGuideWindow>> windows_;
};

}  // namespace quintrel
