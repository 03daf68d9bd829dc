#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace quintrel {

// Tells when a file changes under the program: written, replaced by a rename, created or
// removed. On Linux: inotify on the file's folder, so a replacement through rename is seen.
class FileWatcher {
 public:
  // Watching lasts as long as the object.
  class Watch {
   public:
    virtual ~Watch() = default;
  };

  virtual ~FileWatcher() = default;

  // `changed` runs on a thread of the watcher's own, soon after each change; several quick
  // changes may be told once.
  [[nodiscard]] virtual std::unique_ptr<Watch> watch(const std::filesystem::path& file,
                                                     std::function<void()> changed) = 0;
};

}  // namespace quintrel
