/*
 * Replaces a file's contents through a temporary file and a rename, or by rewriting in place when
 * the file has several hard links. The path is first resolved through its symbolic links, then the
 * target is checked for kind and write permission before anything is written. Helpers report
 * problems as text, with an empty string meaning success, and writeFileAtomically() adds the
 * file's name where the helper has not. On the rename path, a failure after the temporary file is
 * created removes it and leaves the target as it was.
 */
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

namespace quintrel {

namespace {

std::string systemError() { return std::strerror(errno); }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file a path finally names, following symbolic links (relative ones from their own
// folder); an empty path when the chain loops or is too long.
std::filesystem::path followLinks(std::filesystem::path path) {
  // The hop limit ends a loop such as a -> b -> a. A dangling link resolves to its missing target,
  // so the new file is created there and the link stays.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const auto target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return {};
}

std::string writeAll(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    // write() may accept only part of the data, so the loop continues from the first unwritten
    // byte; a call interrupted by a signal is repeated.
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError();
    }
    written += static_cast<std::size_t>(n);
  }
  return {};
}

std::string rewriteInPlace(const std::filesystem::path& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return "cannot open " + path.string() + ": " + systemError();
  std::string problem = writeAll(fd, contents);
  // The old tail is cut off only after the new bytes are in: 60 bytes written over 100 leave 40
  // old ones until this call. A reader can see a mix meanwhile, unlike with the rename.
  if (problem.empty() && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) problem = systemError();
  if (problem.empty() && ::fsync(fd) != 0) problem = systemError();
  if (::close(fd) != 0 && problem.empty()) problem = systemError();
  return problem.empty() ? std::string() : "cannot write " + path.string() + ": " + problem;
}

}  // namespace

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path target = followLinks(path);
  if (target.empty()) return "cannot write " + path.string() + ": too many levels of symbolic links";

  std::optional<struct stat> existing;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    existing = status;
  } else if (errno != ENOENT) {
    return "cannot look at " + target.string() + ": " + systemError();
  }
  if (existing) {
    if (!S_ISREG(existing->st_mode)) {
      return "refusing to write " + path.string() + ": it is " + kindOf(existing->st_mode) +
             ", not a regular file";
    }
    // The mode is tested as well because access() lets root write regardless of permission bits; a
    // file with mode 0444 is thus refused for root too.
    if ((existing->st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      return "refusing to write " + path.string() + ": the file is read-only";
    }
    // A rename would give this name a new inode and leave the other links with the old contents.
    if (existing->st_nlink > 1) return rewriteInPlace(target, contents);
  }

  static std::atomic<unsigned> serial{0};
  std::filesystem::path temporary = target;
  // The process id separates programs and the counter separates calls within one, threads
  // included. Staying in the target's folder keeps the rename on one file system, which it
  // requires.
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  const auto failure = [&](const std::string& what) {
    // The reason is built before unlink(), which could overwrite errno.
    const std::string reason = what + " " + target.string() + ": " + systemError();
    ::unlink(temporary.c_str());
    return reason;
  };

  // O_EXCL refuses a name that already exists. Mode 0600 keeps the contents private while they are
  // written, and a file that did not exist before keeps that mode.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create a temporary file for " + target.string() + ": " + systemError();
  if (existing) {
    // The owner is set before the mode because changing it can clear the set-user-ID and
    // set-group-ID bits, which fchmod() then restores.
    if (::geteuid() == 0) (void)::fchown(fd, existing->st_uid, existing->st_gid);
    (void)::fchmod(fd, existing->st_mode & 07777);
  }
  if (const std::string problem = writeAll(fd, contents); !problem.empty()) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return "cannot write " + target.string() + ": " + problem;
  }
  // Flushing before the rename keeps a crash from leaving the target's name on data that never
  // reached the disk.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return failure("cannot flush");
  }
  if (::close(fd) != 0) return failure("cannot flush");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return failure("cannot replace");
  return {};
}

}  // namespace quintrel
