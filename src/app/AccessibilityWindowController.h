#pragma once

#include <memory>

#include "ports/AccessibilityGuideWindow.h"

namespace quintrel {

class ApplicationHost;

// The guide window that shows where to grant the accessibility permission. Its button opens
// the system's settings pane; its close button ends the program, since nothing works
// without the permission. Main thread only.
class AccessibilityWindowController : public AccessibilityGuideEvents {
 public:
  static constexpr const char* kPathText =
      "Go to System Settings → Privacy & Security → Accessibility";
  static constexpr const char* kButtonTitle = "Open System Settings";
  // Closing the guide window quits with this status.
  static constexpr int kCloseExitStatus = 1;

  AccessibilityWindowController(std::shared_ptr<AccessibilityGuideWindow> window,
                                ApplicationHost& application);
  ~AccessibilityWindowController() override;
  AccessibilityWindowController(const AccessibilityWindowController&) = delete;
  AccessibilityWindowController& operator=(const AccessibilityWindowController&) = delete;

  AccessibilityGuideWindow& window() { return *window_; }
  void quit();

  void openSettingsPressed() override;
  void closePressed() override { quit(); }

 private:
  std::shared_ptr<AccessibilityGuideWindow> window_;
  ApplicationHost& application_;
};

}  // namespace quintrel
