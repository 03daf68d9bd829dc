/*
 * Collects closures that enqueue OpenCL work, together with the memories they touch, and runs them
 * in recording order at commit. Status moves from notEnqueued to committed to completed, and
 * recording is refused once it has left the first state. The list of memories outlives the
 * closures: commit lends them to the device, and the wait hands them back to the host before
 * dropping them.
 */
#include "imagefeatures/compute/OpenCLCommandBuffer.h"

#include <algorithm>

#include "base/Precondition.h"
#include "imagefeatures/compute/OpenCLComputeCommandEncoder.h"
#include "imagefeatures/compute/OpenCLTexture.h"

namespace quintrel {

OpenCLCommandBuffer::OpenCLCommandBuffer(std::shared_ptr<OpenCLContext> context, std::shared_ptr<OpenCLMemory> unbound)
    : context_(std::move(context)), unbound_(std::move(unbound)) {}

std::unique_ptr<ComputeCommandEncoder> OpenCLCommandBuffer::makeComputeCommandEncoder() {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "encoding into a committed command buffer");
  return std::make_unique<OpenCLComputeCommandEncoder>(*this, context_, unbound_);
}

// Called by copyTexture() here and by the encoder for a dispatch. The pass runs at commit, so
// whatever it captures must still be valid then; the shared pointers in uses keep the cl_mem
// owners alive until the wait is over.
void OpenCLCommandBuffer::record(std::function<void()> pass, const std::vector<std::shared_ptr<OpenCLMemory>>& uses) {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "encoding into a committed command buffer");
  passes_.push_back(std::move(pass));
  for (const auto& memory : uses) {
    // A memory used by several passes is listed once, so lending and returning stay paired one to
    // one. The linear search suits short lists.
    if (std::find(uses_.begin(), uses_.end(), memory) == uses_.end()) uses_.push_back(memory);
  }
}

void OpenCLCommandBuffer::copyTexture(Texture& source, int sourceSlice, Texture& destination, int destinationSlice) {
  auto* from = dynamic_cast<OpenCLTexture*>(&source);
  auto* to = dynamic_cast<OpenCLTexture*>(&destination);
  QUINTREL_PRECONDITION(from != nullptr && to != nullptr, "texture made by another device");
  QUINTREL_PRECONDITION(from->width() == to->width() && from->height() == to->height() && from->pixelFormat() == to->pixelFormat(),
                        "a texture copy needs equal sizes and pixel formats");
  QUINTREL_PRECONDITION(sourceSlice >= 0 && sourceSlice < from->arrayLength() && destinationSlice >= 0 &&
                            destinationSlice < to->arrayLength(),
                        "texture copy slice out of range");
  // Host pointers serve only to work out where the slice starts inside its cl_mem, which also
  // covers views. Slice 2 at 1000 bytes per slice gives offset 2000.
  const std::size_t sourceOffset = static_cast<std::size_t>(from->sliceBytes(sourceSlice) - from->memory()->host());
  const std::size_t destinationOffset = static_cast<std::size_t>(to->sliceBytes(destinationSlice) - to->memory()->host());
  // A view copied onto the slice it shows is already in place.
  if (from->memory() == to->memory() && sourceOffset == destinationOffset) return;
  cl_command_queue queue = context_->queue;
  cl_mem a = from->memory()->handle(), b = to->memory()->handle();
  const std::size_t bytes = from->bytesPerSlice();
  record([queue, a, b, sourceOffset, destinationOffset, bytes] {
    requireOpenCL(clEnqueueCopyBuffer(queue, a, b, sourceOffset, destinationOffset, bytes, 0, nullptr, nullptr), "clEnqueueCopyBuffer");
  }, {from->memory(), to->memory()});
}

void OpenCLCommandBuffer::commit() {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "a command buffer is committed once");
  status_ = Status::committed;
  // The host has to give up its mapping before the device works on the memory, so lending comes
  // before the first enqueue.
  for (const auto& memory : uses_) memory->lendToDevice();
  for (auto& pass : passes_) pass();
  passes_.clear();
  // Enqueued commands may sit in the queue unsent; the flush submits them without blocking.
  requireOpenCL(clFlush(context_->queue), "clFlush");
}

void OpenCLCommandBuffer::waitUntilCompleted() {
  QUINTREL_PRECONDITION(status_ != Status::notEnqueued, "waiting on a command buffer that was never committed");
  // A repeated wait is harmless and must not return the memories twice.
  if (status_ == Status::completed) return;
  // Waits for everything in the shared queue, including work from other command buffers committed
  // earlier.
  requireOpenCL(clFinish(context_->queue), "clFinish");
  for (const auto& memory : uses_) memory->returnToHost();
  uses_.clear();
  status_ = Status::completed;
}

}  // namespace quintrel
