/*
 * Translates between a check box and a three-state switch; storing writes an explicit user choice,
 * so the third state never comes from here.
 */
#include "preferences/SwitchBox.h"

#include "ports/CheckboxView.h"
#include "settings/OptionalBoolDefault.h"

namespace quintrel {

void SwitchBox::show(CheckboxView& box, const OptionalBoolDefault& setting) {
  box.setOn(setting.isOn());
}

void SwitchBox::store(const CheckboxView& box, OptionalBoolDefault& setting) {
  setting.set(box.isOn() ? OptionalBool::userEnabled : OptionalBool::userDisabled);
}

}  // namespace quintrel
