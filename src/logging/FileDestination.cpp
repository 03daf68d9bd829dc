/*
 * Appends lines to a log file that is opened and closed for each line, so a file removed in
 * between is created again. write has rotateIfNeeded check the size first when several files are
 * kept, and rotate shifts the numbered copies. File errors are reported through print; a failed
 * rotation does not stop the line from being written.
 */
#include "logging/FileDestination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/XdgPaths.h"

namespace quintrel {

namespace fs = std::filesystem;

FileDestination::FileDestination(Runtime& runtime, fs::path file)
    : BaseDestination(runtime), logFileURL(std::move(file)) {}

FileDestination::FileDestination(Runtime& runtime, const BundleInfo& bundle)
    : BaseDestination(runtime) {
  const fs::path folder = XdgPaths::cacheHome() / bundle.executable;
  std::error_code error;
  fs::create_directories(folder, error);
  // Not fatal: the path is set anyway, and each later write reports its own failure.
  if (error) print("Warning! Could not create folder " + folder.string() + ": " + error.message());
  logFileURL = folder / "Logging.log";
}

void FileDestination::setColored(bool on) {
  colored_ = on;
  applyTerminalColors(on);
}

void FileDestination::write(const LogEntry&, const std::string& line) {
  if (!logFileURL) {
    print("Logging File Destination could not write to file (no file set)");
    return;
  }
  const fs::path& path = *logFileURL;
  // Must come before the open, or the descriptor would follow the renamed file and the line would
  // land in the ".1" copy.
  if (logFileAmount > 1) rotateIfNeeded(path);

  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    print("Logging File Destination could not write to file " + path.string() + ": " +
          std::strerror(errno));
    return;
  }
  std::string data;
  data.reserve(line.size() + 1);
  data += line;
  data += '\n';
  std::size_t written = 0;
  // The system may accept only part of the data, so the loop goes on from what was written.
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      print("Failed writing file with error: " + path.string() + ": " + std::strerror(errno));
      ::close(fd);
      return;
    }
    written += static_cast<std::size_t>(n);
  }
  if (syncAfterEachWrite && ::fsync(fd) != 0) {
    print("Failed writing file with error: " + path.string() + ": " + std::strerror(errno));
  }
  ::close(fd);
}

void FileDestination::rotateIfNeeded(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) {
    // A missing file is simply a fresh start.
    if (error != std::errc::no_such_file_or_directory) {
      print("validateSaveFile error: " + path.string() + ": " + error.message());
    }
    return;
  }
  // Measured before the new line is added, so a file can end up past the limit.
  if (size >= logFileMaxSize) rotate(path);
}

void FileDestination::rotate(const fs::path& path) {
  const auto copy = [&](int number) {
    fs::path numbered = path;
    // Appends to the name itself; "/" would start a new path component.
    numbered += "." + std::to_string(number);
    return numbered;
  };
  const auto failed = [&](const fs::path& which, const std::error_code& error) {
    print("rotateFile error: " + which.string() + ": " + error.message());
  };
  std::error_code error;
  // With an amount of 3, ".2" is removed, ".1" becomes ".2" and the current file becomes ".1".
  const int oldest = logFileAmount - 1;
  // Removing a missing file is not an error, so the first rotations get through.
  fs::remove(copy(oldest), error);
  if (error) return failed(copy(oldest), error);
  // Highest number first, so that each rename finds its target free and overwrites no copy.
  for (int number = oldest - 1; number >= 1; --number) {
    if (!fs::exists(copy(number), error)) continue;
    fs::rename(copy(number), copy(number + 1), error);
    if (error) return failed(copy(number), error);
  }
  fs::rename(path, copy(1), error);
  if (error) failed(path, error);
}

}  // namespace quintrel
