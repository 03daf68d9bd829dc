/*
 * Backs a DeviceBuffer with OpenCLMemory, so contents() points straight at the host pages and is
 * usable only while they are mapped; holders of memory() keep those pages alive beyond the buffer.
 */
#pragma once

#include <memory>

#include "imagefeatures/compute/DeviceBuffer.h"
#include "imagefeatures/compute/OpenCLMemory.h"

namespace quintrel {

class OpenCLDeviceBuffer : public DeviceBuffer {
 public:
  OpenCLDeviceBuffer(std::size_t length, std::shared_ptr<OpenCLContext> context)
      : DeviceBuffer(length), memory_(std::make_shared<OpenCLMemory>(std::move(context), length)) {}

  void* contents() override { return memory_->host(); }
  const void* contents() const override { return memory_->host(); }
  const std::shared_ptr<OpenCLMemory>& memory() const { return memory_; }

 private:
  std::shared_ptr<OpenCLMemory> memory_;
};

}  // namespace quintrel
