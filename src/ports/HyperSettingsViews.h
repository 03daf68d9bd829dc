#pragma once

#include "ports/CheckboxView.h"
#include "ports/ImageView.h"
#include "ports/LabelView.h"
#include "ports/PopUpView.h"
#include "ports/PopoverFactory.h"

namespace quintrel {

// The hyper key tab's controls, made by the toolkit layer and kept as long as its window.
struct HyperSettingsViews {
  LabelView& titleLabel;
  CheckboxView& includeShiftCheckbox;
  CheckboxView& clickEventsCheckbox;
  CheckboxView& dragEventsCheckbox;
  CheckboxView& moveEventsCheckbox;
  CheckboxView& scrollEventsCheckbox;
  ImageView& physicalKeyImage;
  CheckboxView& keyRemapCheckbox;
  PopUpView& physicalKeySelect;
  ImageView& mehKeyImage;
  CheckboxView& mehRemapCheckbox;
  PopUpView& mehKeySelect;
  ImageView& trackpadGestureImageView;
  CheckboxView& trackpadCheckbox;
  PopUpView& trackpadGestureSelect;
  CheckboxView& changeMenuBarIconCheckbox;
  CheckboxView& hapticFeedbackCheckbox;
  PopoverFactory& popovers;
};

}  // namespace quintrel
