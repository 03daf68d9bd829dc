#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "ports/FileWatcher.h"

namespace quintrel {

// inotify on the watched file's folder, read by one thread per watch. The folder is watched
// rather than the file so that a replacement through rename (how every document here is
// written) is seen too. A folder that cannot be watched gives a watch that never fires.
class InotifyFileWatcher : public FileWatcher {
 public:
  std::unique_ptr<Watch> watch(const std::filesystem::path& file, std::function<void()> changed) override;
};

}  // namespace quintrel
