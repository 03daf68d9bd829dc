/*
 * Hands out calloc'ed host memory as a device buffer; the custom deleter is needed because
 * unique_ptr<void> has no usable default one.
 */
#pragma once

#include <memory>

#include "imagefeatures/compute/DeviceBuffer.h"

namespace quintrel {

class CpuDeviceBuffer : public DeviceBuffer {
 public:
  explicit CpuDeviceBuffer(std::size_t length);

  void* contents() override { return storage_.get(); }
  const void* contents() const override { return storage_.get(); }

 private:
  struct Free {
    void operator()(void* p) const;
  };
  std::unique_ptr<void, Free> storage_;
};

}  // namespace quintrel
