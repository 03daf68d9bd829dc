#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <memory>
#include <string>

namespace quintrel {

// One OpenCL device with its context, its in-order queue and the kernel program built for it;
// shared by everything the device makes, so memory outlives neither.
class OpenCLContext {
 public:
  // The first device of the first platform that has one, with the program built; nullptr and
  // a one-line reason when there is none or the program does not build.
  static std::shared_ptr<OpenCLContext> make(const std::string& programSource, std::string& error);
  ~OpenCLContext();
  OpenCLContext(const OpenCLContext&) = delete;
  OpenCLContext& operator=(const OpenCLContext&) = delete;

  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  cl_program program = nullptr;
  std::string deviceName;

 private:
  OpenCLContext() = default;
};

// A block kernel's work-item covers this many columns and rows of one slice of its grid, a
// band kernel's this many whole rows of every slice; the program is built with them as
// BLOCK_COLUMNS, BLOCK_ROWS and BAND_ROWS.
constexpr int kOpenCLBlockColumns = 64;
constexpr int kOpenCLBlockRows = 256;
constexpr int kOpenCLBandRows = 16;

// Stops with the call's name and error code when an OpenCL call fails: every call here that
// can fail on a working platform (allocation, enqueueing) means the device is unusable.
void requireOpenCL(cl_int status, const char* call);

}  // namespace quintrel
