#pragma once

#include <compare>
#include <cstdint>

namespace quintrel {

// A point in wall-clock time as stored documents carry it: seconds since
// 1 January 2001 00:00:00 UTC.
struct Date {
  // Seconds from 1 January 1970 to 1 January 2001.
  static constexpr double kUnixOffset = 978307200.0;

  double secondsSinceReferenceDate = 0.0;

  static Date fromUnixSeconds(double seconds) { return Date{seconds - kUnixOffset}; }
  double unixSeconds() const { return secondsSinceReferenceDate + kUnixOffset; }

  auto operator<=>(const Date&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
  // Monotonic time since an arbitrary start, in milliseconds.
  virtual std::uint64_t uptimeMilliseconds() const = 0;
};

}  // namespace quintrel
