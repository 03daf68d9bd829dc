#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/Clock.h"

namespace quintrel {

// One stored value of the settings domain. The alternative is the value's type and survives
// a round trip through any store: a float stays a float, 1.0 as a double stays a double.
using SettingValue = std::variant<bool, std::int64_t, float, double, std::string, Date>;

}  // namespace quintrel
