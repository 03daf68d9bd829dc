/*
 * Turns the configuration document into JSON text and back. Both directions report failure through
 * an error string instead of an exception. decode works in stages: it parses the text, checks the
 * four required members, then decodes each setting through CodableDefault::fromJson, and returns a
 * document only if every stage succeeds.
 */
#include "settings/Config.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace quintrel {

std::optional<std::string> Config::encode(std::string& error) const {
  // nlohmann's default object is an ordered map, so every level comes out sorted by key.
  nlohmann::json document = nlohmann::json::object();
  document["bundleId"] = bundleId;
  document["version"] = version;
  document["timestamp"] = timestamp.secondsSinceReferenceDate;
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : defaults) values[key] = value;
  document["defaults"] = std::move(values);
  // Invalid UTF-8 shows up only here: nlohmann stores strings unchecked and throws when dump
  // writes them out.
  try {
    return document.dump(2);
  } catch (const nlohmann::json::exception&) {
    error = "a setting holds text that is not valid UTF-8";
    return std::nullopt;
  }
}

std::optional<Config> Config::decode(std::string_view text, std::string& error) {
  // The false turns parse exceptions off, so bad text comes back as a discarded value, tested
  // next.
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "not JSON text";
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // Returns a pointer into document, valid only while decode runs, which is why the values are
  // copied out below. The first member that fails sets the error and ends the decoding.
  const auto required = [&](const char* name, auto isRightType,
                            const char* expected) -> const nlohmann::json* {
    const auto it = document.find(name);
    if (it == document.end()) {
      error = std::string(name) + " is missing";
      return nullptr;
    }
    if (!isRightType(*it)) {
      error = std::string(name) + " must be " + expected;
      return nullptr;
    }
    return &*it;
  };
  const auto isString = [](const nlohmann::json& j) { return j.is_string(); };
  const auto isNumber = [](const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
  };
  const auto isObject = [](const nlohmann::json& j) { return j.is_object(); };

  const auto* bundleId = required("bundleId", isString, "a string");
  if (!bundleId) return std::nullopt;
  const auto* version = required("version", isString, "a string");
  if (!version) return std::nullopt;
  const auto* timestamp = required("timestamp", isNumber, "a number");
  if (!timestamp) return std::nullopt;
  const auto* defaults = required("defaults", isObject, "an object");
  if (!defaults) return std::nullopt;

  Config config;
  config.bundleId = bundleId->get<std::string>();
  config.version = version->get<std::string>();
  config.timestamp = Date{timestamp->get<double>()};
  for (const auto& [key, json] : defaults->items()) {
    std::string problem;
    auto value = CodableDefault::fromJson(json, problem);
    // One bad setting refuses the whole document, so a partial set is never applied. With {"bool":
    // 1} under hideMenuBarIcon the error reads "defaults.hideMenuBarIcon: bool must be true or
    // false".
    if (!value) {
      error = "defaults." + key + ": " + problem;
      return std::nullopt;
    }
    config.defaults[key] = std::move(*value);
  }
  return config;
}

}  // namespace quintrel
