/*
 * Appends log entries under a mutex and returns copies, so a reader can walk the result while
 * other threads go on logging.
 */
#include "backends/sim/SimSystemLog.h"

namespace quintrel {

void SimSystemLog::log(SystemLogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  // The view is copied into a string, since its characters may not outlast the call.
  entries_.push_back(Entry{level, std::string(line)});
}

std::vector<SimSystemLog::Entry> SimSystemLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> SimSystemLog::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& entry : entries_) lines.push_back(entry.line);
  return lines;
}

void SimSystemLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace quintrel
