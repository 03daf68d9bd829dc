#pragma once

#include "ports/CheckboxView.h"
#include "ports/PopUpView.h"
#include "ports/PopoverFactory.h"
#include "ports/ShortcutRecorderSlot.h"

namespace quintrel {

// The seek tab's controls, made by the toolkit layer and kept as long as its window.
struct SeekViews {
  PopUpView& remapKeySeekSelect;
  CheckboxView& holdModeCheckbox;
  ShortcutRecorderSlot& shortcutStackView;
  CheckboxView& onlyFrontmostCheckbox;
  CheckboxView& frontmostFirstCheckbox;
  CheckboxView& semicolonCycleCheckbox;
  CheckboxView& clickModesCheckbox;
  CheckboxView& axSeekCheckbox;
  PopoverFactory& popovers;
};

}  // namespace quintrel
