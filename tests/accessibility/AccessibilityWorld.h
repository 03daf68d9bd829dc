#pragma once

#include "accessibility/AccessibilityElement.h"
#include "accessibility/AccessibilityServices.h"
#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimWindowServer.h"
#include "backends/sim/SimWorkspace.h"
#include "base/Runtime.h"

namespace quintrel::test {

// A simulated desktop for accessibility tests: the service, the window server, the
// workspace and virtual time, wired into one AccessibilityServices.
struct AccessibilityWorld {
  ManualRuntime runtime;
  SimAccessibility ax;
  SimWindowServer windowServer;
  SimWorkspace workspace;
  AccessibilityServices services{ax, windowServer, workspace, runtime.clock()};

  AccessibilityElementPtr element(const std::string& id) {
    return std::make_shared<AccessibilityElement>(services, ax.ref(id));
  }
  // Makes the application with this pid the running, frontmost one.
  void front(std::int32_t pid, bool active = true) {
    workspace.setApplications({RunningApplication{pid, "com.example.app", "App", active}});
    workspace.setFrontmost(pid);
    if (!active) workspace.setApplications({RunningApplication{pid, "com.example.app", "App", false}});
  }
};

inline WindowDescription window(std::uint32_t number, std::int32_t pid, Rect bounds,
                                std::int64_t layer = 0, std::string owner = "App") {
  return WindowDescription{number, layer, bounds, pid, std::move(owner)};
}

}  // namespace quintrel::test
