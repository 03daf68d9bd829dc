#pragma once

#include "ports/CheckboxView.h"
#include "ports/TabView.h"
#include "ports/WindowFrameView.h"

namespace quintrel {

// The preferences window's frame: the sidebar's tab buttons (each button's tag is its tab's
// index: seek 0, hyper key 1, presets 2, settings 3), the tab view they switch, and the
// window itself.
struct SideBarViews {
  CheckboxView& seekButton;
  CheckboxView& hyperButton;
  CheckboxView& presetsButton;
  CheckboxView& settingsButton;
  TabView& tabView;
  WindowFrameView& window;
};

}  // namespace quintrel
