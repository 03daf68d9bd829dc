#include "settings/CodableDefault.h"

namespace quintrel {

void to_json(nlohmann::json& json, const CodableDefault& value) {
  json = nlohmann::json::object();
  if (value.boolValue) json["bool"] = *value.boolValue;
  if (value.intValue) json["int"] = *value.intValue;
  if (value.floatValue) json["float"] = *value.floatValue;
  if (value.doubleValue) json["double"] = *value.doubleValue;
  if (value.stringValue) json["string"] = *value.stringValue;
  if (value.dateValue) json["date"] = value.dateValue->secondsSinceReferenceDate;
}

void from_json(const nlohmann::json& json, CodableDefault& value) {
  value = CodableDefault{};
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, "a setting value must be an object", &json);
  }
  const auto take = [&json](const char* name, auto& field) {
    const auto it = json.find(name);
    if (it == json.end() || it->is_null()) return;
    using Field = typename std::remove_reference_t<decltype(field)>::value_type;
    if constexpr (std::is_same_v<Field, bool>) {
      if (!it->is_boolean()) {
        throw nlohmann::json::type_error::create(302, std::string(name) + " must be a boolean",
                                                 &json);
      }
    } else if constexpr (std::is_same_v<Field, std::int64_t>) {
      if (!it->is_number_integer()) {
        throw nlohmann::json::type_error::create(302, std::string(name) + " must be an integer",
                                                 &json);
      }
    } else if constexpr (std::is_arithmetic_v<Field>) {
      if (!it->is_number()) {
        throw nlohmann::json::type_error::create(302, std::string(name) + " must be a number",
                                                 &json);
      }
    }
    field = it->template get<Field>();
  };
  take("bool", value.boolValue);
  take("int", value.intValue);
  take("float", value.floatValue);
  take("double", value.doubleValue);
  take("string", value.stringValue);
  if (const auto it = json.find("date"); it != json.end() && !it->is_null()) {
    if (!it->is_number()) {
      throw nlohmann::json::type_error::create(302, "date must be a number", &json);
    }
    value.dateValue = Date{it->get<double>()};
  }
}

}  // namespace quintrel
