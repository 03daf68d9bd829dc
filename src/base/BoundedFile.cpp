/*
 * Reads a whole file or a single line while holding the amount kept in memory to a limit given by
 * the caller. Both readers count bytes as they arrive rather than trusting a reported size, which
 * devices and pipes do not usefully give. They differ at the limit: the file reader discards
 * everything and returns an error, while the line reader keeps the part read so far and raises a
 * flag.
 */
#include "base/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quintrel {

// A larger unit is used only when it divides exactly, so no rounding occurs: 16777216 gives "16
// MB", but 1536 gives "1536 bytes".
std::string describeSize(std::size_t bytes) {
  constexpr std::size_t kKilo = 1024;
  if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0) {
    return std::to_string(bytes / (kKilo * kKilo)) + " MB";
  }
  if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " kB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> readFileAtMost(const std::filesystem::path& path, std::size_t limit,
                                          std::string& error) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "<stdin>" : path.string();
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = name + ": cannot open: " + std::strerror(errno);
    return std::nullopt;
  }
  // Every exit after opening goes through here, so an opened descriptor is closed and standard
  // input stays open.
  const auto finish = [&](std::optional<std::string> result) {
    if (!standardInput) ::close(fd);
    return result;
  };
  struct stat status {};
  // Opening a directory for reading succeeds, so it has to be detected here to get a clear
  // message.
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    error = name + ": is a directory";
    return finish(std::nullopt);
  }
  std::string contents;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = name + ": cannot read: " + std::strerror(errno);
      return finish(std::nullopt);
    }
    if (n == 0) break;
    // Exactly `limit` bytes are accepted. The test precedes the append, so `contents` never grows
    // past the limit.
    if (contents.size() + static_cast<std::size_t>(n) > limit) {
      error = name + ": is larger than " + describeSize(limit);
      return finish(std::nullopt);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return finish(std::move(contents));
}

bool readLineAtMost(std::istream& in, std::string& line, std::size_t limit, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* source = in.rdbuf();
  if (source == nullptr) return false;
  bool any = false;
  for (;;) {
    const auto c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a newline still counts as a line; the call after it finds nothing and
      // returns false.
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // The newline is tested first, so with a limit of 3 "abc\n" is fine, while "abcd" sets
    // `tooLong`, leaves "abc" in `line` and has already consumed the "d".
    if (line.size() == limit) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace quintrel
