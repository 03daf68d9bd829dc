#pragma once

#include <cstdint>

#include "accessibility/AccessibilityElement.h"

namespace quintrel {

// A window whose window-server number is already known; its origin comes from the window
// server, which is exact where the accessibility position may lag.
class StageWindowAccessibilityElement : public AccessibilityElement {
 public:
  StageWindowAccessibilityElement(AccessibilityServices& services, AccessibilityRef element,
                                  std::uint32_t windowId)
      : AccessibilityElement(services, element), windowId_(windowId) {}

  std::optional<std::uint32_t> knownWindowId() const override { return windowId_; }
  Rect frame() const override;

 private:
  std::uint32_t windowId_;
};

}  // namespace quintrel
