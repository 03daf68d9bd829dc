#pragma once

#include "ports/CheckboxView.h"
#include "ports/ControlView.h"
#include "ports/LabelView.h"
#include "ports/PopUpView.h"

namespace quintrel {

// The settings tab's controls, made by the toolkit layer and kept as long as its window.
struct SettingsViews {
  CheckboxView& launchOnLoginCheckbox;
  LabelView& versionButton;
  CheckboxView& wakeRelaunchCheckbox;
  ControlView& wakeRelaunchStackView;
  CheckboxView& hideMenuBarIconCheckbox;
  CheckboxView& checkForUpdatesAutomaticallyCheckbox;
  PopUpView& menuBarIconSelect;
  CheckboxView& iCloudSyncCheckbox;
};

}  // namespace quintrel
