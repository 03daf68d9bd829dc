/*
 * Sends each formatted line to one of three places: the system log, standard error or standard
 * output. write looks at the flags for each line, and useMacConsole wins when both are set. The
 * prefix prepared by setBundleId appears only in the system log.
 */
#include "logging/ConsoleDestination.h"

#include <algorithm>

namespace quintrel {

ConsoleDestination::ConsoleDestination(Runtime& runtime, SystemLog& systemLog)
    : BaseDestination(runtime), standardError(writeLineToStandardError), systemLog_(systemLog) {}

// "org.example.app" gives the prefix "org-example-app ".
void ConsoleDestination::setBundleId(std::string bundleId) {
  bundleId_ = std::move(bundleId);
  loggableBundleId_ = bundleId_;
  std::replace(loggableBundleId_.begin(), loggableBundleId_.end(), '.', '-');
  loggableBundleId_ += ' ';
}

void ConsoleDestination::setUseTerminalColors(bool on) {
  useTerminalColors_ = on;
  applyTerminalColors(on);
}

SystemLogLevel ConsoleDestination::systemLogLevel(LogLevel level) {
  switch (level) {
    case LogLevel::verbose:
    case LogLevel::debug: return SystemLogLevel::debug;
    case LogLevel::info:
    case LogLevel::warning: return SystemLogLevel::info;
    case LogLevel::error: break;
  }
  return SystemLogLevel::error;
}

void ConsoleDestination::write(const LogEntry& entry, const std::string& line) {
  if (useMacConsole) {
    systemLog_.log(systemLogLevel(entry.level), loggableBundleId_ + line);
  } else if (useNSLog) {
    // An empty sink drops the line.
    if (standardError) standardError(line);
  } else {
    print(line);
  }
}

}  // namespace quintrel
