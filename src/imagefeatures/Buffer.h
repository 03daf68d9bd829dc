/*
 * Wraps a block of device memory as a typed array that the host reads and writes in place. The
 * capacity is fixed at construction, and the count says how much of it is in use.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "base/Precondition.h"
#include "imagefeatures/compute/Device.h"

namespace quintrel {

// A fixed-capacity list of plain records in shared device memory; `count` is the number of
// valid entries, set by the host before each pass.
template <typename Record>
class Buffer {
  static_assert(std::is_trivially_copyable_v<Record>, "device records must be plain data");

 public:
  // The size is computed from the parameter, not the member of the same name, which is initialised
  // only after `data`.
  Buffer(Device& device, std::size_t capacity, const std::string& label)
      : data(device.makeBuffer(capacity * sizeof(Record))), capacity(capacity) {
    QUINTREL_PRECONDITION(data != nullptr, "the device could not create a buffer");
    data->setLabel(label);
  }

  Record* pointer() { return static_cast<Record*>(data->contents()); }
  const Record* pointer() const { return static_cast<const Record*>(data->contents()); }
  Record& operator[](std::size_t i) {
    // Checked against the capacity, not the count, so entries can be filled in before setCount()
    // declares them valid.
    QUINTREL_PRECONDITION(i < capacity, "buffer index beyond its capacity");
    return pointer()[i];
  }
  const Record& operator[](std::size_t i) const {
    QUINTREL_PRECONDITION(i < capacity, "buffer index beyond its capacity");
    return pointer()[i];
  }
  void setCount(std::size_t newCount) {
    // A count equal to the capacity is allowed: with capacity 8, count 8 is full and index 7 is
    // the last.
    QUINTREL_PRECONDITION(newCount <= capacity, "list longer than its buffer's capacity");
    count = newCount;
  }
  const std::string& label() const { return data->label(); }

  std::size_t count = 0;
  std::unique_ptr<DeviceBuffer> data;
  std::size_t capacity;
};

}  // namespace quintrel
