#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Clock.h"

namespace quintrel {

// Formats dates with Unicode date-field patterns ("yyyy-MM-dd HH:mm:ss.SSS"). Supported
// fields: y yy yyyy, M MM MMM MMMM MMMMM, d dd, H HH, h hh, m mm, s ss, S.. (any count,
// truncated), a, E..EEE EEEE EEEEE, Z..ZZZ ("+0100"), ZZZZ ("GMT+01:00"), ZZZZZ ("+01:00",
// "Z" at zero). Text in single quotes is literal ('' is one quote); other letters and all
// other characters are copied unchanged. Names are English.
class DateFormatter {
 public:
  // Either the machine's local zone (with its daylight-saving rules) or a fixed offset.
  class TimeZone {
   public:
    static TimeZone local() { return TimeZone(true, 0); }
    static TimeZone utc() { return TimeZone(false, 0); }
    static TimeZone fixed(int secondsEastOfUtc) { return TimeZone(false, secondsEastOfUtc); }

    // Seconds east of UTC in force at the given moment.
    int offsetAt(std::int64_t unixSeconds) const;

   private:
    TimeZone(bool isLocal, int offset) : isLocal_(isLocal), offset_(offset) {}
    bool isLocal_;
    int offset_;
  };

  // The zone used when none is named.
  TimeZone timeZone = TimeZone::local();

  std::string string(Date date, std::string_view pattern) const {
    return string(date, pattern, timeZone);
  }
  std::string string(Date date, std::string_view pattern, const TimeZone& zone) const;
};

}  // namespace quintrel
