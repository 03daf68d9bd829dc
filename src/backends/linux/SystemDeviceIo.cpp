/*
 * Passes device calls straight to the kernel and returns the raw result, so callers read errno
 * after a negative value. ioctl, read and write start again when a signal interrupts them.
 */
#include "backends/linux/SystemDeviceIo.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace quintrel {

int SystemDeviceIo::open(const std::string& path, int flags) {
  // O_CLOEXEC keeps the descriptor out of programs started through exec.
  return ::open(path.c_str(), flags | O_CLOEXEC);
}

// Not repeated on EINTR: Linux has already freed the descriptor, and its number may belong to
// another thread by then.
int SystemDeviceIo::close(int fd) { return ::close(fd); }

int SystemDeviceIo::ioctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

ssize_t SystemDeviceIo::read(int fd, void* buffer, std::size_t size) {
  ssize_t result;
  do {
    result = ::read(fd, buffer, size);
  } while (result < 0 && errno == EINTR);
  return result;
}

ssize_t SystemDeviceIo::write(int fd, const void* buffer, std::size_t size) {
  ssize_t result;
  do {
    result = ::write(fd, buffer, size);
  } while (result < 0 && errno == EINTR);
  return result;
}

bool SystemDeviceIo::accessible(const std::string& path) {
  return ::access(path.c_str(), R_OK | W_OK) == 0;
}

}  // namespace quintrel
