#pragma once

#include <cstddef>
#include <string>

namespace quintrel {

// A kernel function ready to be dispatched, made by a device from its kernel library.
class ComputePipelineState {
 public:
  explicit ComputePipelineState(std::string functionName) : functionName_(std::move(functionName)) {}
  virtual ~ComputePipelineState() = default;

  const std::string& functionName() const { return functionName_; }
  virtual std::size_t maxTotalThreadsPerThreadgroup() const = 0;

 private:
  std::string functionName_;
};

}  // namespace quintrel
