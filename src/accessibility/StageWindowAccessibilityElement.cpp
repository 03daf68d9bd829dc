/*
 * Combines the size read through accessibility with the origin the window server lists for the
 * known window number.
 */
#include "accessibility/StageWindowAccessibilityElement.h"

namespace quintrel {

Rect StageWindowAccessibilityElement::frame() const {
  Rect rect = AccessibilityElement::frame();
  if (rect.isNull()) return rect;
  const std::vector<WindowInfo> list =
      services().windowUtil().windowList(std::vector<std::uint32_t>{windowId_});
  // If the server does not list the window, the accessibility origin stays.
  if (!list.empty()) rect.origin = list.front().frame.origin;
  return rect;
}

}  // namespace quintrel
