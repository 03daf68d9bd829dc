#include "imagefeatures/compute/OpenCLContext.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "base/Precondition.h"

namespace quintrel {

namespace {

// pocl's processor device starts a worker thread per online processor, whatever this process
// may run on: under a CPU set or an affinity mask the workers far outnumber the cores and take
// turns. Unless the user has chosen a count, the workers are twice the cores this process may
// use (at most one a processor): one a core left the end of each kernel waiting on whichever
// worker fell behind, twice as many let the scheduler even them out (measured on 2 of 15
// cores, the benchmark screen against OpenCV's: 15 workers 0.52 to 0.56, 2 workers 0.47 to
// 0.55, 4 workers 0.47 to 0.48). Set once, before the first platform query, when the runtime
// reads it.
void fitProcessorWorkersToAffinity() {
  static std::once_flag once;
  std::call_once(once, [] {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const int cores = CPU_COUNT(&allowed);
    if (cores <= 0 || cores >= online) return;
    const long workers = std::min<long>(2L * cores, online);
    setenv("POCL_MAX_PTHREAD_COUNT", std::to_string(workers).c_str(), 0);
  });
}

}  // namespace

// Prints the call and the error code first, because the precondition message names neither.
void requireOpenCL(cl_int status, const char* call) {
  if (status != CL_SUCCESS) std::fprintf(stderr, "OpenCL: %s failed with error %d\n", call, static_cast<int>(status));
  QUINTREL_PRECONDITION(status == CL_SUCCESS, "an OpenCL call failed");
}

std::shared_ptr<OpenCLContext> OpenCLContext::make(const std::string& programSource, std::string& error) {
  fitProcessorWorkersToAffinity();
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

// The null tests cover a context abandoned part-way through make(). Queued work may still use the
// program and the context, so the queue is finished before anything is released.
OpenCLContext::~OpenCLContext() {
  if (queue != nullptr) {
    clFinish(queue);
    clReleaseCommandQueue(queue);
  }
  if (program != nullptr) clReleaseProgram(program);
  if (context != nullptr) clReleaseContext(context);
}

}  // namespace quintrel
