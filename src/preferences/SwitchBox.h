#pragma once

namespace quintrel {

class CheckboxView;
class OptionalBoolDefault;

// A check box bound to a three-state switch: on means userEnabled, off userDisabled.
struct SwitchBox {
  // The box shows on exactly when the switch is userEnabled.
  static void show(CheckboxView& box, const OptionalBoolDefault& setting);
  // Stores the box's state in the switch.
  static void store(const CheckboxView& box, OptionalBoolDefault& setting);
};

}  // namespace quintrel
