/*
 * Maps an optional bool and its text forms onto the three stored states. Both ways in end in the
 * inherited set().
 */
#include "settings/OptionalBoolDefault.h"

namespace quintrel {

OptionalBoolDefault::OptionalBoolDefault(SettingsContext& context, std::string key)
    : IntEnumDefault(context, std::move(key), OptionalBool::undefined) {}

void OptionalBoolDefault::set(std::optional<bool> newValue) {
  if (!newValue) {
    set(OptionalBool::undefined);
  } else {
    set(*newValue ? OptionalBool::userEnabled : OptionalBool::userDisabled);
  }
}

std::string OptionalBoolDefault::setFromText(std::string_view text) {
  std::optional<OptionalBool> parsed = enumFromName<OptionalBool>(text);
  // The digits are the stored raw values, not truth values: "2" is off, while "0" is undefined.
  // Matching is exact, so "On" is refused.
  if (text == "on" || text == "1") parsed = OptionalBool::userEnabled;
  if (text == "off" || text == "2") parsed = OptionalBool::userDisabled;
  if (text == "0") parsed = OptionalBool::undefined;
  if (!parsed) return "expected on, off or undefined (or 1, 2, 0)";
  set(*parsed);
  return {};
}

}  // namespace quintrel
