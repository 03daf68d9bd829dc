#include "imagefeatures/compute/OpenCLComputeCommandEncoder.h"

#include <vector>

#include "base/Precondition.h"
#include "imagefeatures/compute/OpenCLCommandBuffer.h"
#include "imagefeatures/compute/OpenCLComputePipelineState.h"
#include "imagefeatures/compute/OpenCLDeviceBuffer.h"
#include "imagefeatures/compute/OpenCLTexture.h"

namespace quintrel {

namespace {

// Checks the signed index before the cast, as a negative value would turn into a huge array
// position.
std::size_t bindingIndex(int index) {
  QUINTREL_PRECONDITION(index >= 0 && index < ComputeCommandEncoder::kMaximumBindings, "binding index out of range");
  return static_cast<std::size_t>(index);
}

// One kernel argument, copied when the dispatch is encoded.
struct Argument {
  cl_mem memory = nullptr;
  cl_int4 shape{};
  cl_uint length = 0;
  // Selects which of the three fields above is passed to clSetKernelArg, and with what size.
  enum { memoryObject, shapeValue, lengthValue } kind = memoryObject;
};

// Smallest multiple that is not below value: for 100 and 16, 115 / 16 gives 7, so 112; 96 stays
// 96. multiple must not be zero.
std::size_t roundUp(std::size_t value, std::size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Work-items along one axis of the grid that cover `per` samples each (0: all of them).
std::size_t workItems(std::size_t samples, std::size_t per) { return per == 0 ? 1 : (samples + per - 1) / per; }

}  // namespace

OpenCLComputeCommandEncoder::OpenCLComputeCommandEncoder(OpenCLCommandBuffer& commandBuffer, std::shared_ptr<OpenCLContext> context,
                                                         std::shared_ptr<OpenCLMemory> unbound)
    : commandBuffer_(commandBuffer), context_(std::move(context)), unbound_(std::move(unbound)) {}

void OpenCLComputeCommandEncoder::setComputePipelineState(const ComputePipelineState& pipeline) {
  QUINTREL_PRECONDITION(!ended_, "encoder already ended");
  // The cast yields null for a pipeline of another device type, which the next check turns into a
  // stop.
  pipeline_ = dynamic_cast<const OpenCLComputePipelineState*>(&pipeline);
  QUINTREL_PRECONDITION(pipeline_ != nullptr, "pipeline made by another device");
}

void OpenCLComputeCommandEncoder::setTexture(Texture* texture, int index) {
  // Casting null gives null, so a null texture is accepted and clears the slot, while a foreign
  // texture is told apart by the check below.
  auto* openCLTexture = dynamic_cast<OpenCLTexture*>(texture);
  QUINTREL_PRECONDITION(texture == nullptr || openCLTexture != nullptr, "texture made by another device");
  textures_[bindingIndex(index)] = openCLTexture;
}

void OpenCLComputeCommandEncoder::setBuffer(DeviceBuffer* buffer, std::size_t offset, int index) {
  auto* openCLBuffer = dynamic_cast<OpenCLDeviceBuffer*>(buffer);
  QUINTREL_PRECONDITION(buffer == nullptr || openCLBuffer != nullptr, "buffer made by another device");
  // The kernel gets a bare cl_mem and a length, with no argument that could carry an offset.
  QUINTREL_PRECONDITION(offset == 0, "OpenCL buffers are bound from their start");
  buffers_[bindingIndex(index)] = openCLBuffer;
}

void OpenCLComputeCommandEncoder::dispatchThreads(Size3 threadsPerGrid, Size3) {
  QUINTREL_PRECONDITION(!ended_, "encoder already ended");
  QUINTREL_PRECONDITION(pipeline_ != nullptr, "dispatch without a pipeline");
  std::vector<Argument> arguments;
  std::vector<std::shared_ptr<OpenCLMemory>> uses;
  for (int t = 0; t < pipeline_->textureCount; ++t) {
    const OpenCLTexture* texture = textures_[static_cast<std::size_t>(t)];
    Argument memory, shape;
    shape.kind = Argument::shapeValue;
    if (texture != nullptr) {
      memory.memory = texture->memory()->handle();
      shape.shape = texture->shape();
      uses.push_back(texture->memory());
    } else {
      memory.memory = unbound_->handle();  // shape w = 0: nothing bound
    }
    arguments.push_back(memory);
    arguments.push_back(shape);
  }
  for (int b = 0; b < pipeline_->bufferCount; ++b) {
    const OpenCLDeviceBuffer* buffer = buffers_[static_cast<std::size_t>(b)];
    QUINTREL_PRECONDITION(buffer != nullptr, "kernel buffer not bound");
    Argument memory, length;
    memory.memory = buffer->memory()->handle();
    length.kind = Argument::lengthValue;
    length.length = static_cast<cl_uint>(buffer->length());
    arguments.push_back(memory);
    arguments.push_back(length);
    uses.push_back(buffer->memory());
  }
  if (threadsPerGrid.width * threadsPerGrid.height * threadsPerGrid.depth == 0) return;
  Argument grid;
  grid.kind = Argument::shapeValue;
  grid.shape.s[0] = static_cast<cl_int>(threadsPerGrid.width);
  grid.shape.s[1] = static_cast<cl_int>(threadsPerGrid.height);
  grid.shape.s[2] = static_cast<cl_int>(threadsPerGrid.depth);
  arguments.push_back(grid);
  const OpenCLComputePipelineState* pipeline = pipeline_;
  cl_command_queue queue = context_->queue;
  commandBuffer_.record([pipeline, queue, arguments, threadsPerGrid] {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const Argument& a = arguments[i];
      const auto index = static_cast<cl_uint>(i);
      cl_int status = CL_SUCCESS;
      switch (a.kind) {
        case Argument::memoryObject: status = clSetKernelArg(pipeline->kernel, index, sizeof(cl_mem), &a.memory); break;
        case Argument::shapeValue: status = clSetKernelArg(pipeline->kernel, index, sizeof(cl_int4), &a.shape); break;
        case Argument::lengthValue: status = clSetKernelArg(pipeline->kernel, index, sizeof(cl_uint), &a.length); break;
      }
      requireOpenCL(status, "clSetKernelArg");
    }
    std::size_t global[3] = {workItems(threadsPerGrid.width, pipeline->blockColumns),
                             workItems(threadsPerGrid.height, pipeline->blockRows), workItems(threadsPerGrid.depth, pipeline->blockSlices)};
    std::size_t local[3] = {pipeline->groupWidth, pipeline->groupHeight, 1};
    const bool fixedGroup = pipeline->groupWidth > 0;
    if (fixedGroup) {
      global[0] = roundUp(global[0], local[0]);
      global[1] = roundUp(global[1], local[1]);
    }
    requireOpenCL(clEnqueueNDRangeKernel(queue, pipeline->kernel, 3, nullptr, global, fixedGroup ? local : nullptr, 0, nullptr, nullptr),
                  "clEnqueueNDRangeKernel");
  }, uses);
}

}  // namespace quintrel
