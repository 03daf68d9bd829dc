#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ports/SystemLog.h"

namespace quintrel {

// Records every system-log entry so tests can read what was logged.
class SimSystemLog : public SystemLog {
 public:
  struct Entry {
    SystemLogLevel level;
    std::string line;
    bool operator==(const Entry&) const = default;
  };

  void log(SystemLogLevel level, std::string_view line) override;

  std::vector<Entry> entries() const;
  // The lines alone, in order.
  std::vector<std::string> lines() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace quintrel
