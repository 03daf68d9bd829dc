#include "imagefeatures/compute/OpenCLDevice.h"

#include <cstdio>
#include <map>

#include "base/Precondition.h"
#include "imagefeatures/compute/OpenCLCommandBuffer.h"
#include "imagefeatures/compute/OpenCLComputePipelineState.h"
#include "imagefeatures/compute/OpenCLDeviceBuffer.h"
#include "imagefeatures/compute/OpenCLTexture.h"

namespace quintrel {

namespace {

// Holds shared references rather than the device, so command buffers can still be made after the
// OpenCLDevice is gone.
class OpenCLCommandQueue : public CommandQueue {
 public:
  OpenCLCommandQueue(std::shared_ptr<OpenCLContext> context, std::shared_ptr<OpenCLMemory> unbound)
      : context_(std::move(context)), unbound_(std::move(unbound)) {}
  std::unique_ptr<CommandBuffer> makeCommandBuffer() override { return std::make_unique<OpenCLCommandBuffer>(context_, unbound_); }

 private:
  std::shared_ptr<OpenCLContext> context_;
  std::shared_ptr<OpenCLMemory> unbound_;
};

// How many textures each function of the program takes (its buffers follow them), and what a
// work-item covers: one sample of the grid, a block of kOpenCLBlockColumns × kOpenCLBlockRows
// samples of one slice, or a band of kOpenCLBandRows whole rows of every slice.
struct FunctionShape {
  int textures;
  enum { sample, block, band } covers;
};

const FunctionShape* functionShape(const std::string& functionName) {
  static const std::map<std::string, FunctionShape> shapes = {
      {"convertSRGBToGrayscale", {2, FunctionShape::block}},
      {"bilinearUpScale", {2, FunctionShape::block}},
      {"convolutionX", {2, FunctionShape::block}},
      {"convolutionY", {2, FunctionShape::block}},
      {"convolutionSeriesX", {3, FunctionShape::sample}},
      {"convolutionSeriesY", {3, FunctionShape::sample}},
      {"convolutionSeriesXY", {3, FunctionShape::block}},
      {"nearestNeighborDownScale", {2, FunctionShape::block}},
      {"subtract", {2, FunctionShape::sample}},
      {"siftExtremaList", {1, FunctionShape::band}},
      {"siftGradient", {2, FunctionShape::sample}},
      {"siftInterpolate", {1, FunctionShape::sample}},
      {"siftOrientation", {1, FunctionShape::sample}},
      {"siftDescriptors", {1, FunctionShape::sample}}};
  const auto found = shapes.find(functionName);
  return found == shapes.end() ? nullptr : &found->second;
}

}  // namespace

std::unique_ptr<OpenCLDevice> OpenCLDevice::make(const std::string& programSource, std::string& error) {
  auto context = OpenCLContext::make(programSource, error);
  if (context == nullptr) return nullptr;
  return std::unique_ptr<OpenCLDevice>(new OpenCLDevice(std::move(context)));
}

// context_ is declared before unbound_ and so is initialised first; the placeholder memory depends
// on that order, since the parameter has already been moved from.
OpenCLDevice::OpenCLDevice(std::shared_ptr<OpenCLContext> context)
    : context_(std::move(context)), unbound_(std::make_shared<OpenCLMemory>(context_, 16)) {}

std::string OpenCLDevice::name() const { return "OpenCL (" + context_->deviceName + ")"; }

std::unique_ptr<Texture> OpenCLDevice::makeTexture(const TextureDescriptor& descriptor) {
  return std::make_unique<OpenCLTexture>(descriptor, context_);
}

std::unique_ptr<DeviceBuffer> OpenCLDevice::makeBuffer(std::size_t length) {
  return std::make_unique<OpenCLDeviceBuffer>(length, context_);
}

std::unique_ptr<CommandQueue> OpenCLDevice::makeCommandQueue() { return std::make_unique<OpenCLCommandQueue>(context_, unbound_); }

std::unique_ptr<ComputePipelineState> OpenCLDevice::makeComputePipelineState(const std::string& functionName) {
  const FunctionShape* shape = functionShape(functionName);
  const int textures = shape == nullptr ? -1 : shape->textures;
  cl_int status = CL_SUCCESS;
  cl_kernel kernel = textures < 0 ? nullptr : clCreateKernel(context_->program, functionName.c_str(), &status);
  if (kernel == nullptr || status != CL_SUCCESS) std::fprintf(stderr, "Kernel library has no function \"%s\"\n", functionName.c_str());
  QUINTREL_PRECONDITION(kernel != nullptr && status == CL_SUCCESS, "kernel function missing from the library");
  cl_uint argumentCount = 0;
  requireOpenCL(clGetKernelInfo(kernel, CL_KERNEL_NUM_ARGS, sizeof argumentCount, &argumentCount, nullptr), "clGetKernelInfo");
  // Two arguments per texture and per buffer, and the grid.
  const int buffers = (static_cast<int>(argumentCount) - 1 - 2 * textures) / 2;
  QUINTREL_PRECONDITION(buffers >= 0 && 2 * textures + 2 * buffers + 1 == static_cast<int>(argumentCount),
                        "kernel arguments do not follow the library's convention");
  std::size_t required[3] = {0, 0, 0};
  requireOpenCL(clGetKernelWorkGroupInfo(kernel, context_->device, CL_KERNEL_COMPILE_WORK_GROUP_SIZE, sizeof required, required, nullptr),
                "clGetKernelWorkGroupInfo");
  std::size_t maximum = 0;
  requireOpenCL(clGetKernelWorkGroupInfo(kernel, context_->device, CL_KERNEL_WORK_GROUP_SIZE, sizeof maximum, &maximum, nullptr),
                "clGetKernelWorkGroupInfo");
  std::size_t blockColumns = 1, blockRows = 1, blockSlices = 1;
  if (shape->covers == FunctionShape::block) {
    blockColumns = kOpenCLBlockColumns;
    blockRows = kOpenCLBlockRows;
  } else if (shape->covers == FunctionShape::band) {
    blockColumns = 0;
    blockRows = kOpenCLBandRows;
    blockSlices = 0;
  }
  return std::make_unique<OpenCLComputePipelineState>(functionName, kernel, textures, buffers, required[0], required[1], blockColumns,
                                                      blockRows, blockSlices, maximum);
}

}  // namespace quintrel
