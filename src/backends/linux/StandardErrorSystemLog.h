#pragma once

#include <mutex>

#include "ports/SystemLog.h"

namespace quintrel {

// The system log of a program without a window: one line per entry on standard error, which
// is the journal when the program runs as a systemd service.
class StandardErrorSystemLog : public SystemLog {
 public:
  void log(SystemLogLevel level, std::string_view line) override;

 private:
  std::mutex mutex_;
};

}  // namespace quintrel
