#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace quintrel {

// The few system calls the input backend makes on device nodes (/dev/input/event*,
// /dev/uinput), so that tests can serve recorded devices instead. Failures return -1 and leave
// the reason in errno, as the system calls do.
class DeviceIo {
 public:
  virtual ~DeviceIo() = default;

  virtual int open(const std::string& path, int flags) = 0;
  virtual int close(int fd) = 0;
  virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t write(int fd, const void* buffer, std::size_t size) = 0;
  // Whether the calling process may read and write the node (access(2) with R_OK | W_OK).
  virtual bool accessible(const std::string& path) = 0;
};

}  // namespace quintrel
