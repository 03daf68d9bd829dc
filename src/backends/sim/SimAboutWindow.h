/*
 * Keeps two labels in memory and counts the calls to show(), so that callers can read both back.
 */
#pragma once

#include "backends/sim/SimLabel.h"
#include "ports/AboutWindow.h"

namespace quintrel {

// The about window in memory.
class SimAboutWindow : public AboutWindow {
 public:
  AboutViews aboutViews() override { return {versionField, copyrightField}; }
  void show() override { ++showCount; }

  SimLabel versionField;
  SimLabel copyrightField;
  int showCount = 0;
};

}  // namespace quintrel
