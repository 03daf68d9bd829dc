/*
 * Translates a setting value between its optional fields and a JSON object. Writing emits just the
 * fields that are set. Reading goes through fromJson, which checks each known member's type and
 * range and stops at the first problem with a message; from_json wraps it for nlohmann's own
 * conversions and turns that message into an exception.
 */
#include "settings/CodableDefault.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quintrel {

namespace {

// A float goes into the document as the shortest decimal that reads back as the same float
// ("0.3", not the widened double's "0.30000001192092896").
double shortestDecimal(float value) {
  // Infinity and NaN have no shortest decimal to look for, so they pass through unchanged.
  if (!std::isfinite(value)) return value;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // Starting from the plain widened value leaves a usable result if either conversion fails.
  double widened = value;
  if (written.ec == std::errc{}) std::from_chars(text, written.ptr, widened);
  return widened;
}

}  // namespace

void to_json(nlohmann::json& json, const CodableDefault& value) {
  json = nlohmann::json::object();
  if (value.boolValue) json["bool"] = *value.boolValue;
  if (value.intValue) json["int"] = *value.intValue;
  if (value.floatValue) json["float"] = shortestDecimal(*value.floatValue);
  if (value.doubleValue) json["double"] = *value.doubleValue;
  if (value.stringValue) json["string"] = *value.stringValue;
  if (value.dateValue) json["date"] = value.dateValue->secondsSinceReferenceDate;
}

std::optional<CodableDefault> CodableDefault::fromJson(const nlohmann::json& json,
                                                       std::string& error) {
  if (!json.is_object()) {
    error = "a setting value must be an object";
    return std::nullopt;
  }
  CodableDefault value;
  // A member that is absent or null is simply not there.
  const auto member = [&json](const char* name) -> const nlohmann::json* {
    const auto it = json.find(name);
    // Treating null as absent means {"bool": null} reads as a value with no field set, not as an
    // error.
    return it == json.end() || it->is_null() ? nullptr : &*it;
  };
  const auto fail = [&error](const char* name, const char* problem) {
    error = std::string(name) + " " + problem;
    return std::nullopt;
  };

  if (const auto* m = member("bool")) {
    if (!m->is_boolean()) return fail("bool", "must be true or false");
    value.boolValue = m->get<bool>();
  }
  if (const auto* m = member("int")) {
    // The range test comes before the conversion because nlohmann keeps large positive integers as
    // unsigned, and reading 9223372036854775808 as a signed 64-bit number would wrap it to a
    // negative one.
    if (m->is_number_unsigned() &&
        m->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail("int", "is out of range");
    }
    // A number written with a fraction, such as 1.0, is held as floating point and is refused
    // here.
    if (!m->is_number_integer()) return fail("int", "must be an integer");
    value.intValue = m->get<std::int64_t>();
  }
  if (const auto* m = member("float")) {
    if (!m->is_number()) return fail("float", "must be a number");
    const double wide = m->get<double>();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too. A
    // value such as 1e39 must stop here, because converting a double beyond the float range is
    // undefined.
    if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) {
      return fail("float", "is out of range");
    }
    value.floatValue = static_cast<float>(wide);
  }
  if (const auto* m = member("double")) {
    if (!m->is_number() || !std::isfinite(m->get<double>())) {
      return fail("double", "must be a finite number");
    }
    value.doubleValue = m->get<double>();
  }
  if (const auto* m = member("string")) {
    if (!m->is_string()) return fail("string", "must be a string");
    value.stringValue = m->get<std::string>();
  }
  if (const auto* m = member("date")) {
    if (!m->is_number() || !std::isfinite(m->get<double>())) {
      return fail("date", "must be a finite number");
    }
    value.dateValue = Date{m->get<double>()};
  }
  return value;
}

void from_json(const nlohmann::json& json, CodableDefault& value) {
  std::string error;
  auto decoded = CodableDefault::fromJson(json, error);
  if (!decoded) throw nlohmann::json::type_error::create(302, error, &json);
  // Assigned only after decoding succeeded, so a throw leaves the caller's value untouched.
  value = std::move(*decoded);
}

}  // namespace quintrel
