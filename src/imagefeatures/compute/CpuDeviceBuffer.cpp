#include "imagefeatures/compute/CpuDeviceBuffer.h"

#include <cstdlib>

#include "base/Precondition.h"

namespace quintrel {

void CpuDeviceBuffer::Free::operator()(void* p) const { std::free(p); }

// calloc hands out zeroed pages lazily, so large lists that are rarely filled cost address
// space rather than memory.
CpuDeviceBuffer::CpuDeviceBuffer(std::size_t length) : DeviceBuffer(length), storage_(std::calloc(length + 1, 1)) {
  QUINTREL_PRECONDITION(storage_ != nullptr, "the device could not allocate a buffer");
}

}  // namespace quintrel
