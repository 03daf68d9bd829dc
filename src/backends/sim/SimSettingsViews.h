/*
 * Owns one tab's controls and bundles them for the program, mixing checkboxes and a pop-up with a
 * label for the version and a plain control for the stack.
 */
#pragma once

#include "backends/sim/SimCheckbox.h"
#include "backends/sim/SimControlBase.h"
#include "backends/sim/SimLabel.h"
#include "backends/sim/SimPopUp.h"
#include "ports/SettingsViews.h"

namespace quintrel {

// The settings tab's controls in memory.
struct SimSettingsViews {
  SimCheckbox launchOnLoginCheckbox;
  SimLabel versionButton;
  SimCheckbox wakeRelaunchCheckbox;
  SimControl wakeRelaunchStackView;
  SimCheckbox hideMenuBarIconCheckbox;
  SimCheckbox checkForUpdatesAutomaticallyCheckbox;
  SimPopUp menuBarIconSelect;
  SimCheckbox iCloudSyncCheckbox;

  // Keep this order in step with the fields of SettingsViews, since checkboxes swapped here would
  // not be caught by their type.
  SettingsViews views() {
    return {launchOnLoginCheckbox,   versionButton,
            wakeRelaunchCheckbox,    wakeRelaunchStackView,
            hideMenuBarIconCheckbox, checkForUpdatesAutomaticallyCheckbox,
            menuBarIconSelect,       iCloudSyncCheckbox};
  }
};

}  // namespace quintrel
