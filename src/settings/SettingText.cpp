/*
 * Converts setting values to and from text and checks dates and UTF-8. The parsers accept a text
 * only as a whole and answer nothing otherwise. Numbers go through one pair of templates; dates
 * may be ISO text or a number of seconds, and both forms must pass isCalendarDate(). No state is
 * kept between calls.
 */
#include "settings/SettingText.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace quintrel {

namespace {

template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars does not accept a leading plus sign, so it is dropped here. A lone "+" leaves
  // nothing to read and fails below.
  if (text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters, so "12x" is not read as 12.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars also reads "inf" and "nan", which are no use as settings.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

template <typename T>
std::string formatNumber(T value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) return "?";
  return std::string(buffer, end);
}

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> fixedDigits(std::string_view text, std::size_t& pos, std::size_t digits) {
  // pos moves only after all digits have been read; on failure it stays where it was.
  if (pos + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  return value;
}

// Steps past c only when it is there, so the same call serves for required and optional
// characters.
bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// Reads YYYY-MM-DD, optionally followed by T or a space, hours and minutes, then optional seconds,
// fraction and zone. A time without a zone is taken as UTC.
std::optional<Date> parseIso8601(std::string_view text) {
  using namespace std::chrono;
  std::size_t pos = 0;
  const auto year = fixedDigits(text, pos, 4);
  if (!year || !expect(text, pos, '-')) return std::nullopt;
  const auto month = fixedDigits(text, pos, 2);
  if (!month || !expect(text, pos, '-')) return std::nullopt;
  const auto day = fixedDigits(text, pos, 2);
  if (!day) return std::nullopt;
  const year_month_day ymd{std::chrono::year{*year}, std::chrono::month{unsigned(*month)},
                           std::chrono::day{unsigned(*day)}};
  // Catches what the digit counts cannot, such as month 13 or 30 February.
  if (!ymd.ok()) return std::nullopt;
  double seconds = 0.0;
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
    ++pos;
    const auto hour = fixedDigits(text, pos, 2);
    if (!hour || *hour > 23 || !expect(text, pos, ':')) return std::nullopt;
    const auto minute = fixedDigits(text, pos, 2);
    if (!minute || *minute > 59) return std::nullopt;
    int second = 0;
    double fraction = 0.0;
    if (expect(text, pos, ':')) {
      const auto s = fixedDigits(text, pos, 2);
      // 60 is let through for leap seconds. 23:59:60 adds up to 86400 seconds and so becomes
      // midnight of the next day.
      if (!s || *s > 60) return std::nullopt;
      second = *s;
      if (expect(text, pos, '.')) {
        double scale = 0.1;
        const std::size_t start = pos;
        // Each digit weighs a tenth of the one before: ".25" gives 2 * 0.1 + 5 * 0.01 = 0.25. A
        // point with no digit after it is refused below.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          fraction += (text[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    seconds = *hour * 3600.0 + *minute * 60.0 + second + fraction;
    if (pos < text.size()) {
      if (text[pos] == 'Z') {
        ++pos;
      } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '+' ? 1 : -1;
        ++pos;
        const auto zoneHours = fixedDigits(text, pos, 2);
        if (!zoneHours || *zoneHours > 23) return std::nullopt;
        // The result is ignored because the colon is optional: +05:30 and +0530 are the same zone.
        expect(text, pos, ':');
        const auto zoneMinutes = fixedDigits(text, pos, 2);
        if (!zoneMinutes || *zoneMinutes > 59) return std::nullopt;
        // Subtracting the offset gives UTC: 12:00+02:00 is 43200 - 7200 = 36000, or 10:00. The
        // result may be negative or exceed a day, and the sum with the day count then lands on the
        // neighbouring date.
        seconds -= sign * (*zoneHours * 3600.0 + *zoneMinutes * 60.0);
      } else {
        return std::nullopt;
      }
    }
  }
  if (pos != text.size()) return std::nullopt;
  const auto days = sys_days(ymd).time_since_epoch().count();
  return Date::fromUnixSeconds(static_cast<double>(days) * 86400.0 + seconds);
}

}  // namespace

std::optional<bool> SettingText::parseBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::optional<std::int64_t> SettingText::parseInteger(std::string_view text) {
  return parseNumber<std::int64_t>(text);
}

std::optional<float> SettingText::parseFloat(std::string_view text) {
  return parseNumber<float>(text);
}

std::optional<double> SettingText::parseDouble(std::string_view text) {
  return parseNumber<double>(text);
}

bool SettingText::isCalendarDate(Date date) {
  // 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z, in seconds from 2001-01-01.
  constexpr double kEarliest = -63113904000.0;
  constexpr double kEnd = 252423993600.0;
  // The end is exclusive, and NaN fails both comparisons, so it is not a calendar date.
  return date.secondsSinceReferenceDate >= kEarliest && date.secondsSinceReferenceDate < kEnd;
}

std::optional<Date> SettingText::parseDate(std::string_view text) {
  auto date = parseIso8601(text);
  // A plain number counts seconds from 2001-01-01, so "86400" is 2 January 2001.
  if (auto seconds = parseDouble(text)) date = Date{*seconds};
  // Checked after the zone is applied, so a time early on the first day with a positive offset can
  // fall out of range.
  if (date && !isCalendarDate(*date)) return std::nullopt;
  return date;
}

std::string SettingText::formatFloat(float value) { return formatNumber(value); }

std::string SettingText::formatDouble(double value) { return formatNumber(value); }

std::string SettingText::formatDate(Date date) {
  using namespace std::chrono;
  const double unix = date.unixSeconds();
  // Keeps NaN and huge values away from the integer casts below.
  if (!isCalendarDate(date)) return "?";
  // floor keeps the fraction non-negative before 1970: -0.25 splits into -1 second and 750
  // milliseconds.
  const double wholeSeconds = std::floor(unix);
  const auto milliseconds = static_cast<int>(std::lround((unix - wholeSeconds) * 1000.0));
  // Rounding can reach 1000 milliseconds, as with .9996; that carries into the seconds and ms
  // becomes 0.
  const auto total = static_cast<std::int64_t>(wholeSeconds) + (milliseconds == 1000 ? 1 : 0);
  // Integer division would round towards zero. With floor, a total of -1 gives day -1 and second
  // 86399, which is 23:59:59.
  const auto dayCount = static_cast<std::int64_t>(std::floor(static_cast<double>(total) / 86400.0));
  const std::int64_t secondOfDay = total - dayCount * 86400;
  const year_month_day ymd{sys_days{days{dayCount}}};
  char buffer[64];
  const int ms = milliseconds == 1000 ? 0 : milliseconds;
  if (ms == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(secondOfDay / 3600),
                  int(secondOfDay / 60 % 60), int(secondOfDay % 60));
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(secondOfDay / 3600),
                  int(secondOfDay / 60 % 60), int(secondOfDay % 60), ms);
  }
  return buffer;
}

// Escapes control characters, so a quoted key stays on one log line. The replace handler matters
// because setValue() also quotes keys that have just failed the UTF-8 check, and the default
// handler would throw on them.
std::string SettingText::quote(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool SettingText::isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      // A continuation byte in lead position, or a byte from 0xF8 up.
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum is indexed by sequence length. C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach, and is refused.
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace quintrel
