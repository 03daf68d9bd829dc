#pragma once

#include <string>

#include "imagefeatures/compute/ComputePipelineState.h"
#include "imagefeatures/compute/OpenCLContext.h"

namespace quintrel {

// One kernel of the device's program, with the number of textures it takes (see the argument
// convention in ImageFeatureKernels.cl), the group size it requires, if any, and the samples
// of the grid each of its work-items covers.
class OpenCLComputePipelineState : public ComputePipelineState {
 public:
  OpenCLComputePipelineState(std::string functionName, cl_kernel kernel, int textureCount, int bufferCount,
                             std::size_t groupWidth, std::size_t groupHeight, std::size_t blockColumns, std::size_t blockRows,
                             std::size_t blockSlices, std::size_t maximumGroup)
      : ComputePipelineState(std::move(functionName)),
        kernel(kernel),
        textureCount(textureCount),
        bufferCount(bufferCount),
        groupWidth(groupWidth),
        groupHeight(groupHeight),
        blockColumns(blockColumns),
        blockRows(blockRows),
        blockSlices(blockSlices),
        maximumGroup_(maximumGroup) {}
  ~OpenCLComputePipelineState() override { clReleaseKernel(kernel); }

  std::size_t maxTotalThreadsPerThreadgroup() const override { return maximumGroup_; }

  cl_kernel kernel;
  int textureCount;
  int bufferCount;
  // A required group size (0: the runtime chooses).
  std::size_t groupWidth;
  std::size_t groupHeight;
  // Columns, rows and slices of the grid per work-item: 1 × 1 × 1, a block kernel's block of
  // one slice, or a band kernel's rows of whole rows of every slice (0: all of them).
  std::size_t blockColumns;
  std::size_t blockRows;
  std::size_t blockSlices;

 private:
  std::size_t maximumGroup_;
};

}  // namespace quintrel
