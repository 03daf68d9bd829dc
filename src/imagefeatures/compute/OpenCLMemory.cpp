/*
 * Passes one set of host pages back and forth by unmapping and mapping the OpenCL buffer made over
 * them. mapped_ records whose turn it is, and a handover to the side that already has the pages
 * does nothing.
 */
#include "imagefeatures/compute/OpenCLMemory.h"

#include "base/Precondition.h"

namespace quintrel {

OpenCLMemory::OpenCLMemory(std::shared_ptr<OpenCLContext> context, std::size_t length)
    : context_(std::move(context)), pages_(length) {
  cl_int status = CL_SUCCESS;
  memory_ = clCreateBuffer(context_->context, CL_MEM_READ_WRITE | CL_MEM_USE_HOST_PTR, pages_.length(), pages_.data(), &status);
  requireOpenCL(status, "clCreateBuffer");
  returnToHost();
}

OpenCLMemory::~OpenCLMemory() {
  lendToDevice();
  // The unmap is only enqueued, so the queue must drain before the buffer is released and pages_
  // is destroyed after this body.
  clFinish(context_->queue);
  clReleaseMemObject(memory_);
}

void OpenCLMemory::lendToDevice() {
  if (!mapped_) return;
  requireOpenCL(clEnqueueUnmapMemObject(context_->queue, memory_, pages_.data(), 0, nullptr, nullptr), "clEnqueueUnmapMemObject");
  mapped_ = false;
}

void OpenCLMemory::returnToHost() {
  if (mapped_) return;
  cl_int status = CL_SUCCESS;
  // The blocking map on an in-order queue returns only after earlier commands have finished, so
  // the host sees their results.
  void* mapped = clEnqueueMapBuffer(context_->queue, memory_, CL_TRUE, CL_MAP_READ | CL_MAP_WRITE, 0, pages_.length(), 0, nullptr,
                                    nullptr, &status);
  requireOpenCL(status, "clEnqueueMapBuffer");
  // Memory made from host pages maps onto those same pages.
  QUINTREL_PRECONDITION(mapped == pages_.data(), "OpenCL mapped host memory elsewhere");
  mapped_ = true;
}

}  // namespace quintrel
