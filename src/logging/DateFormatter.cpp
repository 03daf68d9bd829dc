/*
 * Renders a moment as text in one pass over a date pattern. string rounds the date to
 * microseconds, adds the zone's offset and splits the result into Fields; it then copies literals
 * and gives each run of one letter to appendField. The calendar arithmetic uses integers and
 * rounds down, so moments before 1970 work too. Only the local zone's offset is asked of the
 * platform.
 */
#include "logging/DateFormatter.h"

#include <array>
#include <cmath>
#include <ctime>

namespace quintrel {

namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Plain division rounds toward zero: -1 / 86400 is 0. This gives -1, which puts the last second of
// 1969 on the day before the epoch.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Proleptic Gregorian date of a day count since 1970-01-01 (H. Hinnant's civil_from_days).
void civilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
  // Moves day zero to 1 March of year 0, so that a leap day is the last day of its counted year.
  z += 719468;
  // The calendar repeats every 400 years, or 146097 days; doe is the day within that cycle, from 0
  // to 146096.
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days so that 365 divides evenly into years. Day 0 of 1970 has doe 135080,
  // which gives yoe 369 and doy 306.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five of them span 153 days. doy 306 gives mp 10, hence day 1
  // of month 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the counted year that began the March before, hence the extra
  // one: 369 + 1600 + 1 = 1970.
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// The width is a minimum and leaves out the sign: -5 at width 2 gives "-05".
void appendNumber(std::string& out, std::int64_t value, int width) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

void appendOffset(std::string& out, int offset, bool withColon) {
  out += offset < 0 ? '-' : '+';
  // Splitting the magnitude keeps a second sign out of the minutes: -12600 gives "-0330".
  const int magnitude = std::abs(offset);
  appendNumber(out, magnitude / 3600, 2);
  if (withColon) out += ':';
  appendNumber(out, (magnitude % 3600) / 60, 2);
}

struct Fields {
  std::int64_t year;
  int month, day, weekday, hour, minute, second, microsecond, offset;
};

void appendField(std::string& out, char letter, int count, const Fields& f) {
  switch (letter) {
    case 'y':
      if (count == 2) {
        // The second modulo keeps years below zero in range: -1 gives 99.
        appendNumber(out, ((f.year % 100) + 100) % 100, 2);
      } else {
        appendNumber(out, f.year, count);
      }
      return;
    case 'M':
    case 'L':
      if (count <= 2) {
        appendNumber(out, f.month, count);
      } else {
        const std::string name = kMonths[f.month - 1];
        out += count == 3 ? name.substr(0, 3) : count == 4 ? name : name.substr(0, 1);
      }
      return;
    case 'd': appendNumber(out, f.day, count); return;
    case 'H': appendNumber(out, f.hour, count); return;
    // Midnight and noon both show as 12, and 13 as 1.
    case 'h': appendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, count); return;
    case 'm': appendNumber(out, f.minute, count); return;
    case 's': appendNumber(out, f.second, count); return;
    case 'S': {
      // Truncated, like the field it stands for: six digits of microseconds, then zeros.
      std::string digits;
      // Padding to six digits keeps leading zeros: 5000 µs is "005000", so "SSS" gives "005".
      appendNumber(digits, f.microsecond, 6);
      if (count <= 6) {
        out += digits.substr(0, count);
      } else {
        out += digits;
        out.append(count - 6, '0');
      }
      return;
    }
    case 'a': out += f.hour < 12 ? "AM" : "PM"; return;
    case 'E': {
      const std::string name = kWeekdays[f.weekday];
      out += count <= 3 ? name.substr(0, 3)
             : count == 4 ? name
             : count == 5 ? name.substr(0, 1)
                          : name.substr(0, 2);
      return;
    }
    case 'Z':
      if (count <= 3) {
        appendOffset(out, f.offset, false);
      } else if (count == 4) {
        out += "GMT";
        if (f.offset != 0) appendOffset(out, f.offset, true);
      } else if (f.offset == 0) {
        out += 'Z';
      } else {
        appendOffset(out, f.offset, true);
      }
      return;
    default: out.append(count, letter); return;
  }
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

int DateFormatter::TimeZone::offsetAt(std::int64_t unixSeconds) const {
  if (!isLocal_) return offset_;
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // A failed conversion counts as UTC.
  if (!localtime_r(&time, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

std::string DateFormatter::string(Date date, std::string_view pattern,
                                  const TimeZone& zone) const {
  // Whole microseconds first, so 0.123 s does not truncate to 122 ms.
  const auto totalMicros = static_cast<std::int64_t>(std::llround(date.unixSeconds() * 1e6));
  // Rounding down keeps the microseconds from 0 to 999999: -0.25 s becomes second -1 and 750000
  // µs.
  const std::int64_t seconds = floorDiv(totalMicros, 1'000'000);
  Fields f{};
  f.microsecond = static_cast<int>(totalMicros - seconds * 1'000'000);
  f.offset = zone.offsetAt(seconds);
  const std::int64_t local = seconds + f.offset;
  const std::int64_t days = floorDiv(local, 86400);
  const auto secondOfDay = static_cast<int>(local - days * 86400);
  civilFromDays(days, f.year, f.month, f.day);
  // The remainder lies between -6 and 6, and 11 is 7 + 4: day 0 gives 4 (Thursday), day -1 gives
  // 3.
  f.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  f.hour = secondOfDay / 3600;
  f.minute = (secondOfDay % 3600) / 60;
  f.second = secondOfDay % 60;

  std::string out;
  out.reserve(pattern.size() + 8);
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Quoted literal up to the closing quote; '' inside is one quote.
      ++i;
      // Without a closing quote the literal runs to the end of the pattern.
      while (i < pattern.size()) {
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += pattern[i++];
      }
      continue;
    }
    if (!isLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < pattern.size() && pattern[end] == c) ++end;
    appendField(out, c, static_cast<int>(end - i), f);
    i = end;
  }
  return out;
}

}  // namespace quintrel
