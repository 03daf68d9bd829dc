#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "imagefeatures/compute/CommandQueue.h"
#include "imagefeatures/compute/ComputePipelineState.h"
#include "imagefeatures/compute/DeviceBuffer.h"
#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// The compute device: makes textures, buffers, queues and pipelines. A pipeline is made from
// a function of the device's kernel library looked up by name; a name the library does not
// have is a programming error.
class Device {
 public:
  virtual ~Device() = default;

  virtual std::string name() const = 0;
  virtual std::unique_ptr<Texture> makeTexture(const TextureDescriptor& descriptor) = 0;
  virtual std::unique_ptr<DeviceBuffer> makeBuffer(std::size_t length) = 0;
  virtual std::unique_ptr<CommandQueue> makeCommandQueue() = 0;
  virtual std::unique_ptr<ComputePipelineState> makeComputePipelineState(const std::string& functionName) = 0;
};

}  // namespace quintrel
