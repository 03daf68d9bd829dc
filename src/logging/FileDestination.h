#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/BundleInfo.h"
#include "logging/BaseDestination.h"

namespace quintrel {

// Appends each line and a line feed to a file, creating it when missing. With
// logFileAmount > 1 a file that has reached logFileMaxSize is rotated first: copies
// "<path>.1" .. "<path>.<amount-1>" shift up by one, the oldest is dropped and the file
// becomes "<path>.1".
class FileDestination : public BaseDestination {
 public:
  // Writes to the given file.
  FileDestination(Runtime& runtime, std::filesystem::path logFileURL);
  // Writes to "Logging.log" in a folder named after the executable in the cache directory,
  // creating the folder when missing.
  FileDestination(Runtime& runtime, const BundleInfo& bundle);

  std::optional<std::filesystem::path> logFileURL;
  bool syncAfterEachWrite = false;
  std::uint64_t logFileMaxSize = 5242880;  // 5 MiB
  int logFileAmount = 1;                   // files kept, the current one included

  // Colours the level words with terminal escape codes.
  void setColored(bool on);
  bool colored() const { return colored_; }

 protected:
  void write(const LogEntry& entry, const std::string& line) override;

 private:
  // Rotates when due; returns false when the file's state could not be read or rotation failed.
  void rotateIfNeeded(const std::filesystem::path& path);
  void rotate(const std::filesystem::path& path);

  bool colored_ = false;
};

}  // namespace quintrel
