/*
 * Implements DeviceIo on plain system calls and adds no state of its own, so callers keep the
 * descriptors and must close what they open.
 */
#pragma once

#include "backends/linux/DeviceIo.h"

namespace quintrel {

// The device nodes of the running kernel.
class SystemDeviceIo : public DeviceIo {
 public:
  int open(const std::string& path, int flags) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* argument) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  bool accessible(const std::string& path) override;
};

}  // namespace quintrel
