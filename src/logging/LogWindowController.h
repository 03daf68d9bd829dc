#pragma once

#include "logging/LogViewController.h"
#include "ports/LogView.h"

namespace quintrel {

// The log window: shown on request from the status menu or at start-up. Main queue only.
class LogWindowController {
 public:
  explicit LogWindowController(LogView& view) : view_(view), viewController_(view) {}

  void showWindow() { view_.showWindow(); }
  bool isOpen() const { return view_.isWindowOpen(); }
  LogViewController& contentViewController() { return viewController_; }

 private:
  LogView& view_;
  LogViewController viewController_;
};

}  // namespace quintrel
