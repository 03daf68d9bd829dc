#pragma once

#include "ports/ControlView.h"

namespace quintrel {

// A transient popover with fixed content (an information text).
class PopoverView {
 public:
  virtual ~PopoverView() = default;
  // Shows the popover next to the control, on the control's right edge.
  virtual void showRightOf(const ControlView& anchor) = 0;
};

}  // namespace quintrel
