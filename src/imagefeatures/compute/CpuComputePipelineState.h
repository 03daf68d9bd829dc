#pragma once

#include "imagefeatures/compute/ComputePipelineState.h"
#include "imagefeatures/compute/CpuKernelArguments.h"

namespace quintrel {

class CpuComputePipelineState : public ComputePipelineState {
 public:
  CpuComputePipelineState(std::string functionName, CpuKernelFunction function)
      : ComputePipelineState(std::move(functionName)), function_(function) {}

  // Group sizes only shape the grid on a CPU; the value mirrors a typical GPU limit.
  std::size_t maxTotalThreadsPerThreadgroup() const override { return 1024; }
  CpuKernelFunction function() const { return function_; }

 private:
  CpuKernelFunction function_;
};

}  // namespace quintrel
