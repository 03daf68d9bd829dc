#pragma once

#include "ports/AboutViews.h"

namespace quintrel {

// The about window. Main thread only.
class AboutWindow {
 public:
  virtual ~AboutWindow() = default;
  virtual AboutViews aboutViews() = 0;
  // Brings the application forward and shows the window as the key window.
  virtual void show() = 0;
};

}  // namespace quintrel
