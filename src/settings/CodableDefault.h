#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/Clock.h"

namespace quintrel {

// One setting's value as the configuration document carries it. A value from one setting
// fills exactly one field; in JSON the fields are "bool", "int", "float", "double", "string"
// and "date" (seconds since 2001-01-01 UTC), each present only when set.
struct CodableDefault {
  std::optional<bool> boolValue;
  std::optional<std::int64_t> intValue;
  std::optional<float> floatValue;
  std::optional<double> doubleValue;
  std::optional<std::string> stringValue;
  std::optional<Date> dateValue;

  // A value with only the one field set.
  template <auto Field, typename V>
  static CodableDefault with(V value) {
    CodableDefault result;
    result.*Field = std::move(value);
    return result;
  }

  // Reads the JSON form; nothing, with `error` saying why, when a member has the wrong
  // type or a number does not fit its field.
  static std::optional<CodableDefault> fromJson(const nlohmann::json& json, std::string& error);

  bool operator==(const CodableDefault&) const = default;
};

void to_json(nlohmann::json& json, const CodableDefault& value);
// Every member is optional; what fromJson refuses throws nlohmann's type_error.
void from_json(const nlohmann::json& json, CodableDefault& value);

}  // namespace quintrel
