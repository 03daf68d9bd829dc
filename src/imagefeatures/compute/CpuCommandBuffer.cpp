/*
 * Collects passes as closures and runs them on the calling thread's commit. Encoders and texture
 * copies append to the same list, so a copy sees the results of passes recorded before it. The
 * status guards the sequence: recording is allowed only before commit, and waiting only after it.
 */
#include "imagefeatures/compute/CpuCommandBuffer.h"

#include <cstring>

#include "base/Precondition.h"
#include "imagefeatures/compute/CpuComputeCommandEncoder.h"
#include "imagefeatures/compute/CpuTexture.h"

namespace quintrel {

std::unique_ptr<ComputeCommandEncoder> CpuCommandBuffer::makeComputeCommandEncoder() {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "encoding into a committed command buffer");
  return std::make_unique<CpuComputeCommandEncoder>(pool_, [this](std::function<void()> pass) {
    // Checked again here because an encoder obtained before the commit could still dispatch after
    // it. The callback holds this buffer's address, so the buffer must outlive its encoders.
    QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "encoding into a committed command buffer");
    passes_.push_back(std::move(pass));
  });
}

void CpuCommandBuffer::copyTexture(Texture& source, int sourceSlice, Texture& destination, int destinationSlice) {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "encoding into a committed command buffer");
  auto* from = dynamic_cast<CpuTexture*>(&source);
  auto* to = dynamic_cast<CpuTexture*>(&destination);
  QUINTREL_PRECONDITION(from != nullptr && to != nullptr, "texture made by another device");
  QUINTREL_PRECONDITION(from->width() == to->width() && from->height() == to->height() &&
                            from->pixelFormat() == to->pixelFormat(),
                        "a texture copy needs equal sizes and pixel formats");
  QUINTREL_PRECONDITION(sourceSlice >= 0 && sourceSlice < from->arrayLength() && destinationSlice >= 0 &&
                            destinationSlice < to->arrayLength(),
                        "texture copy slice out of range");
  // The copy is deferred and keeps plain pointers, so both textures must stay alive until commit()
  // has run it.
  passes_.push_back([from, sourceSlice, to, destinationSlice] {
    // A view copied onto the slice it shows is already in place.
    if (to->sliceBytes(destinationSlice) == from->sliceBytes(sourceSlice)) return;
    std::memcpy(to->sliceBytes(destinationSlice), from->sliceBytes(sourceSlice), from->bytesPerSlice());
  });
}

void CpuCommandBuffer::commit() {
  QUINTREL_PRECONDITION(status_ == Status::notEnqueued, "a command buffer is committed once");
  // Set before the passes run, so a pass that tried to record more would fail the status check
  // instead of changing the list during iteration.
  status_ = Status::committed;
  for (auto& pass : passes_) pass();
  passes_.clear();
  status_ = Status::completed;
}

void CpuCommandBuffer::waitUntilCompleted() {
  QUINTREL_PRECONDITION(status_ != Status::notEnqueued, "waiting on a command buffer that was never committed");
}

}  // namespace quintrel
