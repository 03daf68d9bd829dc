/*
 * Source of command buffers, independent of the device behind it.
 */
#pragma once

#include <memory>

#include "imagefeatures/compute/CommandBuffer.h"

namespace quintrel {

class CommandQueue {
 public:
  virtual ~CommandQueue() = default;
  // The caller owns the returned buffer.
  virtual std::unique_ptr<CommandBuffer> makeCommandBuffer() = 0;
};

}  // namespace quintrel
