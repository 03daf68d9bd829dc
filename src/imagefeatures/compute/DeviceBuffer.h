#pragma once

#include <cstddef>
#include <string>

namespace quintrel {

// Untyped device memory in shared storage: the host writes lists and parameters through
// contents() and reads results back after the command buffer has completed.
class DeviceBuffer {
 public:
  explicit DeviceBuffer(std::size_t length) : length_(length) {}
  virtual ~DeviceBuffer() = default;
  DeviceBuffer(const DeviceBuffer&) = delete;
  DeviceBuffer& operator=(const DeviceBuffer&) = delete;

  std::size_t length() const { return length_; }
  virtual void* contents() = 0;
  virtual const void* contents() const = 0;

  const std::string& label() const { return label_; }
  void setLabel(std::string label) { label_ = std::move(label); }

 private:
  std::size_t length_;
  std::string label_;
};

}  // namespace quintrel
