/*
 * Owns one tab's controls together with the factory for its popovers, so a test can read both the
 * control states and the recorded showings from one object.
 */
#pragma once

#include "backends/sim/SimCheckbox.h"
#include "backends/sim/SimPopUp.h"
#include "backends/sim/SimPopoverFactory.h"
#include "backends/sim/SimShortcutRecorderSlot.h"
#include "ports/SeekViews.h"

namespace quintrel {

// The seek tab's controls in memory.
struct SimSeekViews {
  SimPopUp remapKeySeekSelect;
  SimCheckbox holdModeCheckbox;
  SimShortcutRecorderSlot shortcutStackView;
  SimCheckbox onlyFrontmostCheckbox;
  SimCheckbox frontmostFirstCheckbox;
  SimCheckbox semicolonCycleCheckbox;
  SimCheckbox clickModesCheckbox;
  SimCheckbox axSeekCheckbox;
  SimPopoverFactory popovers;

  // Entries are matched by position. The checkboxes share a type, so a wrong order among them
  // would compile.
  SeekViews views() {
    return {remapKeySeekSelect,     holdModeCheckbox,   shortcutStackView,
            onlyFrontmostCheckbox,  frontmostFirstCheckbox, semicolonCycleCheckbox,
            clickModesCheckbox,     axSeekCheckbox,     popovers};
  }
};

}  // namespace quintrel
