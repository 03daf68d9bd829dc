#pragma once

#include <string>

#include "logging/BaseDestination.h"
#include "ports/SystemLog.h"

namespace quintrel {

// Writes lines to standard output, to standard error (`useNSLog`: the platform's plain
// diagnostic stream) or to the system log (`useMacConsole`, the line prefixed with
// `loggableBundleId`, verbose/debug at debug, info/warning at info, error at error).
class ConsoleDestination : public BaseDestination {
 public:
  ConsoleDestination(Runtime& runtime, SystemLog& systemLog);

  // Setting it also sets `loggableBundleId`.
  void setBundleId(std::string bundleId);
  const std::string& bundleId() const { return bundleId_; }
  // `bundleId` with every "." replaced by "-", then one space.
  const std::string& loggableBundleId() const { return loggableBundleId_; }

  bool useNSLog = false;
  bool useMacConsole = false;

  // Colours the level words with terminal escape codes (sets escape, reset, levelColor).
  void setUseTerminalColors(bool on);
  bool useTerminalColors() const { return useTerminalColors_; }

  // Where standard-output and standard-error lines go; replaceable for tests.
  LineSink standardError;
  LineSink consoleOutput;

  static SystemLogLevel systemLogLevel(LogLevel level);

 protected:
  void write(const LogEntry& entry, const std::string& line) override;

 private:
  SystemLog& systemLog_;
  std::string bundleId_;
  std::string loggableBundleId_ = " ";
  bool useTerminalColors_ = false;
};

}  // namespace quintrel
