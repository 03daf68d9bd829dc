#pragma once

#include <mutex>
#include <optional>

#include "accessibility/WindowUtil.h"
#include "base/Clock.h"
#include "ports/Accessibility.h"
#include "ports/WindowServer.h"
#include "ports/Workspace.h"

namespace quintrel {

// What the accessibility model stands on: the ports it asks, plus the two pieces of shared
// state the finders keep for the whole run (the window-list cache and the system-wide
// element). Built once by the owner of the process context and handed to every element.
class AccessibilityServices {
 public:
  AccessibilityServices(Accessibility& accessibility, WindowServer& windowServer,
                        Workspace& workspace, const Clock& clock)
      : accessibility_(accessibility),
        windowServer_(windowServer),
        workspace_(workspace),
        windowUtil_(windowServer, clock) {}

  Accessibility& accessibility() { return accessibility_; }
  WindowServer& windowServer() { return windowServer_; }
  Workspace& workspace() { return workspace_; }
  // Main thread only.
  WindowUtil& windowUtil() { return windowUtil_; }

  // Made on first use and kept.
  AccessibilityRef systemWideElement() {
    std::call_once(systemWideOnce_, [this] { systemWide_ = accessibility_.systemWide(); });
    return systemWide_;
  }

 private:
  Accessibility& accessibility_;
  WindowServer& windowServer_;
  Workspace& workspace_;
  WindowUtil windowUtil_;
  std::once_flag systemWideOnce_;
  AccessibilityRef systemWide_;
};

}  // namespace quintrel
