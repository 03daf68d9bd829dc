#pragma once

#include <memory>
#include <string>

#include "imagefeatures/compute/ComputeCommandEncoder.h"
#include "imagefeatures/compute/Texture.h"

namespace quintrel {

// An ordered list of passes. Nothing runs until commit(); results may be read only after
// waitUntilCompleted() has returned.
class CommandBuffer {
 public:
  enum class Status { notEnqueued, committed, completed };

  virtual ~CommandBuffer() = default;

  const std::string& label() const { return label_; }
  void setLabel(std::string label) { label_ = std::move(label); }

  virtual std::unique_ptr<ComputeCommandEncoder> makeComputeCommandEncoder() = 0;
  // A blit: copies one slice into a slice of a texture of the same size and pixel format.
  virtual void copyTexture(Texture& source, int sourceSlice, Texture& destination, int destinationSlice) = 0;
  virtual void commit() = 0;
  virtual void waitUntilCompleted() = 0;
  virtual Status status() const = 0;

 private:
  std::string label_;
};

}  // namespace quintrel
