/*
 * Converts a colour to and from a JSON object, leaving alpha out when it is not set and throwing
 * nlohmann's exceptions on input that does not fit.
 */
#include "settings/CodableColor.h"

namespace quintrel {

void to_json(nlohmann::json& json, const CodableColor& color) {
  json = nlohmann::json{{"red", color.red}, {"green", color.green}, {"blue", color.blue}};
  if (color.alpha) json["alpha"] = *color.alpha;
}

void from_json(const nlohmann::json& json, CodableColor& color) {
  const auto component = [&json](const char* name) {
    const auto& value = json.at(name);  // throws out_of_range when missing
    if (!value.is_number()) {
      throw nlohmann::json::type_error::create(302, std::string(name) + " must be a number",
                                               &json);
    }
    return value.get<double>();
  };
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, "a colour must be an object", &json);
  }
  color.red = component("red");
  color.green = component("green");
  color.blue = component("blue");
  // The caller may pass a colour already in use, whose old alpha must not survive when the JSON
  // has none.
  color.alpha.reset();
  // Null is filtered out here because component would refuse it as not a number.
  if (const auto it = json.find("alpha"); it != json.end() && !it->is_null()) {
    color.alpha = component("alpha");
  }
}

}  // namespace quintrel
