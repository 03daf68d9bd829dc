#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/BundleInfo.h"
#include "logging/Logging.h"
#include "ports/SystemLog.h"

namespace quintrel {

// The destinations a set-up added, for whoever configures them later (the log window
// controller is attached to `window` once the window exists).
struct LoggingDestinations {
  std::shared_ptr<ConsoleDestination> console;
  std::shared_ptr<FileDestination> file;      // null when not logging to a file
  std::shared_ptr<WindowDestination> window;  // null for the helper
};

// How the application and the launcher helper set their logger up at start-up.
// `applicationSupport` is the per-user data folder; each program's files live in a folder
// named after it there. Each launch starts its log file empty.
class LoggingSetup {
 public:
  // A console destination; with logToFile a file destination "<display name>.log" at
  // `minLevel` (debug when not given); a window destination waiting for its window
  // (at `minLevel` when given); then one line naming the application.
  static LoggingDestinations setUpApplication(
      Logging& log, SystemLog& systemLog, const BundleInfo& bundle, bool logToFile,
      std::optional<Logging::Level> minLevel = std::nullopt,
      const std::filesystem::path& applicationSupport = defaultApplicationSupport());

  // A console destination to the system log under the main application's identifier; with
  // logToFile also "Helper.log" in the application's folder.
  static LoggingDestinations setUpHelper(
      Logging& log, SystemLog& systemLog, bool logToFile, const std::string& mainAppIdentifier,
      const std::string& applicationName,
      const std::filesystem::path& applicationSupport = defaultApplicationSupport());

  static std::filesystem::path defaultApplicationSupport();
};

}  // namespace quintrel
