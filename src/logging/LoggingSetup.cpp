/*
 * Builds the destinations for two kinds of start-up and registers them with the logger. The
 * console goes in first, so that trouble with the log file has somewhere to be reported, and the
 * file and window follow. Failing to get a file destination leaves that pointer null and the
 * set-up carries on.
 */
#include "logging/LoggingSetup.h"

#include <system_error>

#include "base/XdgPaths.h"

namespace quintrel {

namespace fs = std::filesystem;

namespace {

// A name used as one path component must not lead anywhere else.
bool isPlainFileName(const std::string& name) {
  // The explicit length 2 makes the NUL part of the search set; built from the literal alone, the
  // view would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// A file destination writing a fresh "<folder>/<fileName>", or null when that cannot be.
std::shared_ptr<FileDestination> freshFileDestination(Logging& log, const fs::path& support,
                                                      const std::string& folderName,
                                                      const std::string& fileName) {
  // Only the folder name is checked: callers pass either a fixed file name or this same name with
  // ".log" added.
  if (!isPlainFileName(folderName)) {
    log.error("Not logging to a file: \"" + folderName + "\" is not a usable folder name");
    return nullptr;
  }
  const fs::path folder = support / folderName;
  const fs::path file = folder / fileName;
  std::error_code error;
  // The error_code overloads report file system failures without throwing, so they are logged and
  // start-up continues.
  fs::create_directories(folder, error);
  if (error) {
    log.error("Could not create the log folder " + folder.string() + ": " + error.message());
  }
  // Each launch starts an empty log.
  fs::remove(file, error);
  // A file that was not there is no error: remove then returns false and clears the code.
  if (error) {
    log.error("Could not delete the previous log file " + file.string() + ": " +
              error.message());
  }
  return std::make_shared<FileDestination>(log.runtime(), file);
}

}  // namespace

fs::path LoggingSetup::defaultApplicationSupport() { return XdgPaths::dataHome(); }

LoggingDestinations LoggingSetup::setUpApplication(Logging& log, SystemLog& systemLog,
                                                   const BundleInfo& bundle, bool logToFile,
                                                   std::optional<Logging::Level> minLevel,
                                                   const fs::path& applicationSupport) {
  LoggingDestinations added;
  added.console = std::make_shared<ConsoleDestination>(log.runtime(), systemLog);
  log.addDestination(added.console);

  if (logToFile) {
    const std::string& name = bundle.shownName();
    // Tested here so that a missing name gives a warning; freshFileDestination would log an error
    // for it.
    if (name.empty()) {
      log.warning("Not logging to a file: the application has no name to name it after");
    } else if (auto file = freshFileDestination(log, applicationSupport, name, name + ".log")) {
      // Set before the destination joins the list, since from then on any thread's message may
      // reach it.
      file->minLevel = minLevel.value_or(Logging::Level::debug);
      log.addDestination(file);
      added.file = std::move(file);
    }
  }

  added.window = std::make_shared<WindowDestination>(log.runtime());
  // Without a given level the window keeps the one it was constructed with, unlike the file, which
  // falls back to debug.
  if (minLevel) added.window->minLevel = *minLevel;
  log.addDestination(added.window);

  // Logged last so that the line is offered to each destination added above.
  log.info(bundle.shownName().empty() ? std::string("Starting the application")
                                      : "Starting " + bundle.shownName());
  return added;
}

LoggingDestinations LoggingSetup::setUpHelper(Logging& log, SystemLog& systemLog, bool logToFile,
                                              const std::string& mainAppIdentifier,
                                              const std::string& applicationName,
                                              const fs::path& applicationSupport) {
  LoggingDestinations added;
  added.console = std::make_shared<ConsoleDestination>(log.runtime(), systemLog);
  // The console is fully configured before it is added, so no message meets it half set up.
  added.console->useMacConsole = true;
  added.console->setBundleId(mainAppIdentifier);
  log.addDestination(added.console);

  if (logToFile) {
    // With the name "Demo" this is "Demo/Helper.log", beside the application's "Demo.log", so
    // neither start-up deletes the other's file. No level is set here.
    if (auto file = freshFileDestination(log, applicationSupport, applicationName, "Helper.log")) {
      log.addDestination(file);
      added.file = std::move(file);
    }
  }
  return added;
}

}  // namespace quintrel
