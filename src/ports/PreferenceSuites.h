#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quintrel {

using PreferenceValue = std::variant<bool, std::int64_t, double, std::string>;
using PreferenceDictionary = std::map<std::string, PreferenceValue>;

// Other programs' preference domains, read only ("com.apple.AppleMultitouchMouse").
class PreferenceSuites {
 public:
  virtual ~PreferenceSuites() = default;
  // None when the suite cannot be opened.
  virtual std::optional<PreferenceDictionary> dictionary(std::string_view suiteName) const = 0;
};

}  // namespace quintrel
