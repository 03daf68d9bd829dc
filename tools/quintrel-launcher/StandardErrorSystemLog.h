#pragma once

#include "ports/SystemLog.h"

namespace quintrel {

// System-log lines on standard error, until the journald backend exists.
class StandardErrorSystemLog : public SystemLog {
 public:
  void log(SystemLogLevel level, std::string_view line) override;
};

}  // namespace quintrel
