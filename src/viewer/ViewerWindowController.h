/*
 * Keeps the window alive while the controller exists.
 */
#pragma once

#include <memory>

#include "ports/ViewerWindows.h"
#include "viewer/ViewerViewController.h"

namespace quintrel {

// One device's viewer window and its content.
class ViewerWindowController {
 public:
  explicit ViewerWindowController(std::shared_ptr<ViewerWindow> window);

  ViewerWindow* window() const { return window_.get(); }
  ViewerViewController& contentViewController() { return content_; }
  // Needs a window, unlike window(), which may return null.
  void showWindow() { window_->show(); }

 private:
  // Declared before content_, whose constructor call copies it.
  std::shared_ptr<ViewerWindow> window_;
  ViewerViewController content_;
};

}  // namespace quintrel
