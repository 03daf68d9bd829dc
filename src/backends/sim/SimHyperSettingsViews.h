/*
 * Owns one simulated control for each part of a settings tab and bundles them for the code that
 * drives the tab. A test keeps this struct, passes on what views() returns, and works with the
 * same controls through the members. The controls live exactly as long as the struct.
 */
#pragma once

#include "backends/sim/SimCheckbox.h"
#include "backends/sim/SimImageView.h"
#include "backends/sim/SimLabel.h"
#include "backends/sim/SimPopUp.h"
#include "backends/sim/SimPopoverFactory.h"
#include "ports/HyperSettingsViews.h"

namespace quintrel {

// The hyper key tab's controls in memory.
struct SimHyperSettingsViews {
  SimLabel titleLabel;
  SimCheckbox includeShiftCheckbox;
  SimCheckbox clickEventsCheckbox;
  SimCheckbox dragEventsCheckbox;
  SimCheckbox moveEventsCheckbox;
  SimCheckbox scrollEventsCheckbox;
  // From here on, an image, a checkbox and a pop-up form a group, once each for the physical key,
  // the meh key and the trackpad gesture.
  SimImageView physicalKeyImage;
  SimCheckbox keyRemapCheckbox;
  SimPopUp physicalKeySelect;
  SimImageView mehKeyImage;
  SimCheckbox mehRemapCheckbox;
  SimPopUp mehKeySelect;
  SimImageView trackpadGestureImageView;
  SimCheckbox trackpadCheckbox;
  SimPopUp trackpadGestureSelect;
  SimCheckbox changeMenuBarIconCheckbox;
  SimCheckbox hapticFeedbackCheckbox;
  SimPopoverFactory popovers;

  HyperSettingsViews views() {
    // Matched by position to the members of HyperSettingsViews, so a control added there needs its
    // place here. Many entries share a type, and two in swapped places may still compile.
    return {titleLabel,         includeShiftCheckbox,      clickEventsCheckbox,
            dragEventsCheckbox, moveEventsCheckbox,        scrollEventsCheckbox,
            physicalKeyImage,   keyRemapCheckbox,          physicalKeySelect,
            mehKeyImage,        mehRemapCheckbox,          mehKeySelect,
            trackpadGestureImageView, trackpadCheckbox,    trackpadGestureSelect,
            changeMenuBarIconCheckbox, hapticFeedbackCheckbox, popovers};
  }
};

}  // namespace quintrel
