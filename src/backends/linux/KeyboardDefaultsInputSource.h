#pragma once

#include <filesystem>
#include <memory>

#include "backends/linux/TrackedInputSource.h"
#include "ports/FileWatcher.h"

namespace quintrel {

class Logging;

// The keyboard layout the system is configured with (/etc/default/keyboard, which the console
// and X take their layout from), for a program without a display. The file is watched, so a
// layout chosen while the program runs is picked up; without the file it is US.
class KeyboardDefaultsInputSource : public TrackedInputSource {
 public:
  static constexpr const char* kPath = "/etc/default/keyboard";

  KeyboardDefaultsInputSource(Scheduler& mainQueue, FileWatcher& watcher, Logging& logging,
                              std::filesystem::path path = kPath);

 private:
  void reload();

  Logging& logging_;
  const std::filesystem::path path_;
  std::unique_ptr<FileWatcher::Watch> watch_;
};

}  // namespace quintrel
