#include "imagefeatures/compute/OpenCLContext.h"

#include <cstdio>
#include <vector>

#include "base/Precondition.h"

namespace quintrel {

void requireOpenCL(cl_int status, const char* call) {
  if (status != CL_SUCCESS) std::fprintf(stderr, "OpenCL: %s failed with error %d\n", call, static_cast<int>(status));
  QUINTREL_PRECONDITION(status == CL_SUCCESS, "an OpenCL call failed");
}

std::shared_ptr<OpenCLContext> OpenCLContext::make(const std::string& programSource, std::string& error) {
  cl_uint platformCount = 0;
  if (clGetPlatformIDs(0, nullptr, &platformCount) != CL_SUCCESS || platformCount == 0) {
    error = "no OpenCL platform is installed";
    return nullptr;
  }
  std::vector<cl_platform_id> platforms(platformCount);
  clGetPlatformIDs(platformCount, platforms.data(), nullptr);
  std::shared_ptr<OpenCLContext> c(new OpenCLContext);
  for (cl_platform_id platform : platforms) {
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &c->device, nullptr) == CL_SUCCESS) break;
    c->device = nullptr;
  }
  if (c->device == nullptr) {
    error = "no OpenCL platform has a device";
    return nullptr;
  }
  char name[256] = {};
  clGetDeviceInfo(c->device, CL_DEVICE_NAME, sizeof name - 1, name, nullptr);
  c->deviceName = name;
  cl_int status = CL_SUCCESS;
  c->context = clCreateContext(nullptr, 1, &c->device, nullptr, nullptr, &status);
  if (status != CL_SUCCESS) {
    error = "OpenCL device \"" + c->deviceName + "\" refused a context (error " + std::to_string(status) + ")";
    return nullptr;
  }
  c->queue = clCreateCommandQueue(c->context, c->device, 0, &status);
  if (status != CL_SUCCESS) {
    error = "OpenCL device \"" + c->deviceName + "\" refused a queue (error " + std::to_string(status) + ")";
    return nullptr;
  }
  const char* source = programSource.c_str();
  const std::size_t length = programSource.size();
  c->program = clCreateProgramWithSource(c->context, 1, &source, &length, &status);
  const std::string options = "-cl-std=CL1.2 -DBLOCK_COLUMNS=" + std::to_string(kOpenCLBlockColumns) +
                              " -DBLOCK_ROWS=" + std::to_string(kOpenCLBlockRows) + " -DBAND_ROWS=" + std::to_string(kOpenCLBandRows);
  if (status == CL_SUCCESS) status = clBuildProgram(c->program, 1, &c->device, options.c_str(), nullptr, nullptr);
  if (status != CL_SUCCESS) {
    std::size_t logLength = 0;
    clGetProgramBuildInfo(c->program, c->device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &logLength);
    std::string log(logLength, '\0');
    clGetProgramBuildInfo(c->program, c->device, CL_PROGRAM_BUILD_LOG, logLength, log.data(), nullptr);
    std::fprintf(stderr, "%s\n", log.c_str());
    error = "the kernel program does not build for OpenCL device \"" + c->deviceName + "\" (error " + std::to_string(status) + ")";
    return nullptr;
  }
  return c;
}

OpenCLContext::~OpenCLContext() {
  if (queue != nullptr) {
    clFinish(queue);
    clReleaseCommandQueue(queue);
  }
  if (program != nullptr) clReleaseProgram(program);
  if (context != nullptr) clReleaseContext(context);
}

}  // namespace quintrel
