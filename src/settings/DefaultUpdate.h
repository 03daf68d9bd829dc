#pragma once

#include <any>

namespace quintrel {

// The payload of a setting's change notification: the new and the old value (bool,
// std::int64_t, float, double, std::string, Date, or the raw integer of an enumeration or
// option set); empty for a nil string or date.
struct DefaultUpdate {
  std::any value;
  std::any oldValue;
};

}  // namespace quintrel
