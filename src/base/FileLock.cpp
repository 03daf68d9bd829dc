#include "base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quintrel {

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
  if (mode == Mode::exclusive) fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  // A reader leaves no lock file behind: with none there, no writer has ever been at work.
  if (fd_ < 0 && mode == Mode::shared && errno == ENOENT) return;
  if (fd_ < 0) {
    problem_ = "cannot open the lock file " + lockFile.string() + ": " + std::strerror(errno);
    return;
  }
  int result = 0;
  do {
    result = ::flock(fd_, mode == Mode::exclusive ? LOCK_EX : LOCK_SH);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    problem_ = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace quintrel
