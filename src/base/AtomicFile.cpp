#include "base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quintrel {

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const auto failure = [&](const std::string& what) {
    return what + " " + path.string() + ": " + std::strerror(errno);
  };
  std::filesystem::path temporary = path;
  temporary += ".tmp-" + std::to_string(::getpid());

  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failure("cannot create a temporary file for");
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto reason = failure("cannot write");
      ::close(fd);
      ::unlink(temporary.c_str());
      return reason;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const auto reason = failure("cannot flush");
    ::unlink(temporary.c_str());
    return reason;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const auto reason = failure("cannot replace");
    ::unlink(temporary.c_str());
    return reason;
  }
  return {};
}

}  // namespace quintrel
