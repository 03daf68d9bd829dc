#pragma once

#include "backends/sim/SimCheckbox.h"
#include "backends/sim/SimTabView.h"
#include "backends/sim/SimWindowFrame.h"
#include "ports/SideBarViews.h"

namespace quintrel {

// The preferences window's sidebar, tab view and frame in memory. The settings tab's item has
// no label, so the window can be resized on it; the other tabs are labelled.
struct SimSideBarViews {
  SimCheckbox seekButton;
  SimCheckbox hyperButton;
  SimCheckbox presetsButton;
  SimCheckbox settingsButton;
  SimTabView tabView{{"Seek", "Hyper Key", "Presets", ""}};
  SimWindowFrame window;

  SideBarViews views() {
    return {seekButton, hyperButton, presetsButton, settingsButton, tabView, window};
  }
};

}  // namespace quintrel
