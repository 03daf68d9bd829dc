#pragma once

#include <string>
#include <string_view>

#include "settings/CodableDefault.h"
#include "settings/Default.h"
#include "settings/Defaults.h"

namespace quintrel {

// What `quintrel-defaults keys` tells about a setting beyond its key: the kind of value it
// takes, the values allowed, and what it does.
class SettingHelp {
 public:
  // "switch", "bool", "integer", "float", "double", "text", "date", "enumeration",
  // "option set", "JSON".
  static std::string typeName(const DefaultDescription& setting);
  // "on|off|undefined", "productIcon|hyperIcon", "recognition|accessibility (one or more)",
  // or "-" when any value of the type will do.
  static std::string allowedValues(const DefaultDescription& setting);
  // One line; empty for a key the program does not know.
  static std::string_view description(std::string_view key);
  // Why a configuration document's `value` cannot be imported into `setting`, or empty when
  // it can. `scratch` is a throwaway instance of the setting, for checks that parse.
  static std::string checkValue(const DefaultDescription& setting, const CodableDefault& value,
                                Default& scratch);
};

}  // namespace quintrel
