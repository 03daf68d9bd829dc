#pragma once

#include <optional>

#include "settings/IntEnumDefault.h"

namespace quintrel {

// A three-state switch: undefined until the user first touches it. Each reader decides what
// undefined means by testing isOn() (undefined counts as off) or isNotOff() (as on).
class OptionalBoolDefault : public IntEnumDefault<OptionalBool> {
 public:
  OptionalBoolDefault(SettingsContext& context, std::string key);

  using IntEnumDefault::set;
  // Nil gives undefined, true userEnabled, false userDisabled.
  void set(std::optional<bool> newValue);

  bool isOn() const { return value() == OptionalBool::userEnabled; }
  bool isNotOff() const { return value() != OptionalBool::userDisabled; }

  // on/off/undefined, the case names, or 1/2/0.
  std::string setFromText(std::string_view text) override;
};

}  // namespace quintrel
