#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Clock.h"

namespace quintrel {

// Text forms of setting values, for the command-line tool and for log lines. Parsers take
// the whole text or nothing.
struct SettingText {
  static std::optional<bool> parseBool(std::string_view text);           // true/false, 1/0
  static std::optional<std::int64_t> parseInteger(std::string_view text);
  static std::optional<float> parseFloat(std::string_view text);         // finite only
  static std::optional<double> parseDouble(std::string_view text);       // finite only
  // ISO 8601 ("2024-05-01", "2024-05-01T12:30:00Z", "...T12:30:00.250+02:00"; no zone means
  // UTC) or seconds since 2001-01-01 UTC.
  // Dates from the year 1 to the year 9999 only; anything else is refused.
  static std::optional<Date> parseDate(std::string_view text);
  static bool isCalendarDate(Date date);

  static std::string formatFloat(float value);    // shortest text that reads back the same
  static std::string formatDouble(double value);
  static std::string formatDate(Date date);       // ISO 8601 in UTC
  static std::string quote(const std::string& text);  // as a JSON string literal
  static bool isValidUtf8(std::string_view text);
};

}  // namespace quintrel
