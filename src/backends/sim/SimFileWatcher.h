#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "ports/FileWatcher.h"

namespace quintrel {

// File changes told by the test: fileChanged(path) calls the handlers watching that path.
class SimFileWatcher : public FileWatcher {
 public:
  std::unique_ptr<Watch> watch(const std::filesystem::path& file, std::function<void()> changed) override;
  void fileChanged(const std::filesystem::path& file);
  std::size_t watchCount() const;

 private:
  class SimWatch;
  mutable std::mutex mutex_;
  std::multimap<std::filesystem::path, std::pair<int, std::function<void()>>> handlers_;
  int nextId_ = 0;
};

}  // namespace quintrel
