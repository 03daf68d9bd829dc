#pragma once

#include <string_view>

namespace quintrel {

// Severity of a system-log entry; maps onto journald/syslog priorities.
enum class SystemLogLevel {
  debug,
  info,
  notice,  // the system's default level
  error,
  fault,
};

// The system-wide log (journald or syslog on Linux). Callers pass the whole line, prefix
// included; the port adds nothing but what its backend stamps itself. Safe to call from any
// thread.
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  virtual void log(SystemLogLevel level, std::string_view line) = 0;
};

}  // namespace quintrel
