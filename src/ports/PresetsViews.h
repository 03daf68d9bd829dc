/*
 * Bundles references to the presets tab's controls, so that one value can hand them all over; it
 * owns none of them and must not be used after their window is gone.
 */
#pragma once

#include "ports/CheckboxView.h"
#include "ports/LabelView.h"
#include "ports/PopUpView.h"
#include "ports/SliderView.h"

namespace quintrel {

// The presets tab's controls, made by the toolkit layer and kept as long as its window.
struct PresetsViews {
  // Being references, the members must all be bound at construction. Many neighbours share a type,
  // so a positional initialiser with two of them swapped still compiles; keep its order in step
  // with this list.
  CheckboxView& capsLockRemapCheckbox;
  PopUpView& capsLockRemapSelect;
  CheckboxView& quickPressCheckbox;
  PopUpView& quickPressKeySelect;
  SliderView& quickPressSlider;
  LabelView& quickPressDurationLabel;
  CheckboxView& capsSpaceCheckbox;
  CheckboxView& capsWasdCheckbox;
  CheckboxView& capsHjklCheckbox;
  CheckboxView& applyHyperToArrowsCheckbox;
  CheckboxView& capsHomeSymbolCheckbox;
  CheckboxView& leftRightShiftCheckbox;
  CheckboxView& doubleTapShiftCheckbox;
  CheckboxView& shiftToBraceCheckbox;
  PopUpView& shiftToBraceSelect;
  CheckboxView& shiftDeleteCheckbox;
  CheckboxView& hyperDeleteCheckbox;
  CheckboxView& deleteToForwardCheckbox;
  CheckboxView& winKeyRemapCheckbox;
  CheckboxView& pasteRemapCheckbox;
  PopUpView& pasteRemapSelect;
  CheckboxView& homeEndCheckbox;
};

}  // namespace quintrel
