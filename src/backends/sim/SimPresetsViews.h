/*
 * Owns the controls of one tab and bundles them into the structure that the program's side takes.
 * A test sets and reads the members by name, while the program gets them through views().
 */
#pragma once

#include "backends/sim/SimCheckbox.h"
#include "backends/sim/SimLabel.h"
#include "backends/sim/SimPopUp.h"
#include "backends/sim/SimSlider.h"
#include "ports/PresetsViews.h"

namespace quintrel {

// The presets tab's controls in memory.
struct SimPresetsViews {
  SimCheckbox capsLockRemapCheckbox;
  SimPopUp capsLockRemapSelect;
  SimCheckbox quickPressCheckbox;
  SimPopUp quickPressKeySelect;
  SimSlider quickPressSlider;
  SimLabel quickPressDurationLabel;
  SimCheckbox capsSpaceCheckbox;
  SimCheckbox capsWasdCheckbox;
  SimCheckbox capsHjklCheckbox;
  SimCheckbox applyHyperToArrowsCheckbox;
  SimCheckbox capsHomeSymbolCheckbox;
  SimCheckbox leftRightShiftCheckbox;
  SimCheckbox doubleTapShiftCheckbox;
  SimCheckbox shiftToBraceCheckbox;
  SimPopUp shiftToBraceSelect;
  SimCheckbox shiftDeleteCheckbox;
  SimCheckbox hyperDeleteCheckbox;
  SimCheckbox deleteToForwardCheckbox;
  SimCheckbox winKeyRemapCheckbox;
  SimCheckbox pasteRemapCheckbox;
  SimPopUp pasteRemapSelect;
  SimCheckbox homeEndCheckbox;

  // The list fills PresetsViews by position, not by name, so its order must follow the fields
  // there. Swapping two checkboxes, such as capsWasdCheckbox and capsHjklCheckbox, would still
  // compile because they share a type, and would quietly connect each to the other's setting. A
  // new control needs a member here and an entry at the matching place.
  PresetsViews views() {
    return {capsLockRemapCheckbox,   capsLockRemapSelect,    quickPressCheckbox,
            quickPressKeySelect,     quickPressSlider,       quickPressDurationLabel,
            capsSpaceCheckbox,       capsWasdCheckbox,       capsHjklCheckbox,
            applyHyperToArrowsCheckbox, capsHomeSymbolCheckbox, leftRightShiftCheckbox,
            doubleTapShiftCheckbox,  shiftToBraceCheckbox,   shiftToBraceSelect,
            shiftDeleteCheckbox,     hyperDeleteCheckbox,    deleteToForwardCheckbox,
            winKeyRemapCheckbox,     pasteRemapCheckbox,     pasteRemapSelect,
            homeEndCheckbox};
  }
};

}  // namespace quintrel
