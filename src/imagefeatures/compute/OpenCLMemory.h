#pragma once

#include <cstddef>
#include <memory>

#include "imagefeatures/compute/HostPages.h"
#include "imagefeatures/compute/OpenCLContext.h"

namespace quintrel {

// Device memory that the host reads and writes in place: host pages (HostPages) lent to the
// device.
// The host may touch them only while they are mapped; they are mapped from creation on,
// handed to the device for the passes of a command buffer and mapped again when it completes.
class OpenCLMemory {
 public:
  OpenCLMemory(std::shared_ptr<OpenCLContext> context, std::size_t length);
  ~OpenCLMemory();
  OpenCLMemory(const OpenCLMemory&) = delete;
  OpenCLMemory& operator=(const OpenCLMemory&) = delete;

  std::byte* host() { return pages_.data(); }
  const std::byte* host() const { return pages_.data(); }
  std::size_t length() const { return pages_.length(); }
  cl_mem handle() const { return memory_; }

  void lendToDevice();
  void returnToHost();

 private:
  std::shared_ptr<OpenCLContext> context_;
  HostPages pages_;
  cl_mem memory_ = nullptr;
  bool mapped_ = false;
};

}  // namespace quintrel
