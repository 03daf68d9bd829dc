#include "base/SystemClock.h"

#include <chrono>

namespace quintrel {

Date SystemClock::now() const {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return Date::fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

std::uint64_t SystemClock::uptimeMilliseconds() const {
  const auto uptime = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(uptime).count());
}

}  // namespace quintrel
