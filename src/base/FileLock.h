#pragma once

#include <filesystem>
#include <string>

namespace quintrel {

// An advisory lock on a lock file, held for the object's life. The exclusive lock creates the
// file when missing; the shared one takes no lock when there is no file yet. Several
// processes that take it around a read-modify-write of one document never lose each other's
// changes. The wait blocks; `problem()` is non-empty when no lock could be taken (say, a
// read-only folder), and the caller then goes on without one.
class FileLock {
 public:
  enum class Mode { shared, exclusive };
  FileLock(const std::filesystem::path& lockFile, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace quintrel
