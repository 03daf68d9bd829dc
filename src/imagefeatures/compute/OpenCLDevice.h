#pragma once

#include <memory>
#include <string>

#include "imagefeatures/compute/Device.h"
#include "imagefeatures/compute/OpenCLContext.h"
#include "imagefeatures/compute/OpenCLMemory.h"

namespace quintrel {

// A compute device backed by an OpenCL platform; its kernel library is an OpenCL program
// built for the device when the device is made.
class OpenCLDevice : public Device {
 public:
  // The device of the first OpenCL platform that has one, or nullptr and the reason.
  static std::unique_ptr<OpenCLDevice> make(const std::string& programSource, std::string& error);

  std::string name() const override;
  std::unique_ptr<Texture> makeTexture(const TextureDescriptor& descriptor) override;
  std::unique_ptr<DeviceBuffer> makeBuffer(std::size_t length) override;
  std::unique_ptr<CommandQueue> makeCommandQueue() override;
  std::unique_ptr<ComputePipelineState> makeComputePipelineState(const std::string& functionName) override;

 private:
  explicit OpenCLDevice(std::shared_ptr<OpenCLContext> context);

  std::shared_ptr<OpenCLContext> context_;
  std::shared_ptr<OpenCLMemory> unbound_;  // stands in for a texture slot left empty
};

}  // namespace quintrel
