#include "imagefeatures/compute/OpenCLMemory.h"

#include <sys/mman.h>

#include "base/Precondition.h"

namespace quintrel {

OpenCLMemory::OpenCLMemory(std::shared_ptr<OpenCLContext> context, std::size_t length)
    : context_(std::move(context)), length_(length == 0 ? 1 : length) {
  void* pages = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  QUINTREL_PRECONDITION(pages != MAP_FAILED, "the device could not allocate memory");
  host_ = static_cast<std::byte*>(pages);
  cl_int status = CL_SUCCESS;
  memory_ = clCreateBuffer(context_->context, CL_MEM_READ_WRITE | CL_MEM_USE_HOST_PTR, length_, host_, &status);
  requireOpenCL(status, "clCreateBuffer");
  returnToHost();
}

OpenCLMemory::~OpenCLMemory() {
  lendToDevice();
  clFinish(context_->queue);
  clReleaseMemObject(memory_);
  munmap(host_, length_);
}

void OpenCLMemory::lendToDevice() {
  if (!mapped_) return;
  requireOpenCL(clEnqueueUnmapMemObject(context_->queue, memory_, host_, 0, nullptr, nullptr), "clEnqueueUnmapMemObject");
  mapped_ = false;
}

void OpenCLMemory::returnToHost() {
  if (mapped_) return;
  cl_int status = CL_SUCCESS;
  void* mapped = clEnqueueMapBuffer(context_->queue, memory_, CL_TRUE, CL_MAP_READ | CL_MAP_WRITE, 0, length_, 0, nullptr,
                                    nullptr, &status);
  requireOpenCL(status, "clEnqueueMapBuffer");
  // Memory made from host pages maps onto those same pages.
  QUINTREL_PRECONDITION(mapped == host_, "OpenCL mapped host memory elsewhere");
  mapped_ = true;
}

}  // namespace quintrel
