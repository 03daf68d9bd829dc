#pragma once

#include "ports/OverlayWindows.h"

namespace quintrel {

// Makes overlay windows, cut to their shapes when no compositor runs.
class QtOverlayWindows : public OverlayWindows {
 public:
  std::unique_ptr<OverlaySurface> makeWindow(const OverlayWindowStyle& style) override;
};

}  // namespace quintrel
