#pragma once

#include <functional>
#include <memory>

#include "app/AccessibilityWindowController.h"
#include "base/Scheduler.h"

namespace quintrel {

class Accessibility;
class ApplicationHost;
class Workspace;

// Asks whether the program may use the accessibility service and, until it may, shows the
// guide window and checks again every 0.3 s. Main thread only.
class AccessibilityAuthorization {
 public:
  static constexpr double kPollInterval = 0.3;

  AccessibilityAuthorization(Accessibility& accessibility, AccessibilityGuideWindowFactory& windows,
                             ApplicationHost& application, Workspace& workspace,
                             Scheduler& mainQueue);
  ~AccessibilityAuthorization();
  AccessibilityAuthorization(const AccessibilityAuthorization&) = delete;
  AccessibilityAuthorization& operator=(const AccessibilityAuthorization&) = delete;

  // True at once when access is granted (the callback is not used). Otherwise shows the
  // guide window, starts polling and answers false; the callback runs once, on the main
  // queue, when access has been granted.
  bool checkAuthorization(std::function<void()> onAuthorized);
  // Brings the guide window back from the dock and the application forward.
  void bringToFront();
  // Ends the program normally.
  void quit();

  AccessibilityWindowController* accessibilityWindowController() {
    return accessibilityWindowController_.get();
  }

 private:
  void schedulePoll();
  void poll();
  void activateApplication();

  Accessibility& accessibility_;
  AccessibilityGuideWindowFactory& windows_;
  ApplicationHost& application_;
  Workspace& workspace_;
  Scheduler& mainQueue_;
  std::unique_ptr<AccessibilityWindowController> accessibilityWindowController_;
  std::function<void()> onAuthorized_;
  WorkItemHandle pendingPoll_;
};

}  // namespace quintrel
