/*
 * Writes entries other than debug to standard error; the mutex keeps concurrent entries and their
 * newlines from mixing.
 */
#include "backends/linux/StandardErrorSystemLog.h"

#include <cstdio>

namespace quintrel {

void StandardErrorSystemLog::log(SystemLogLevel level, std::string_view line) {
  if (level == SystemLogLevel::debug) return;
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace quintrel
