#pragma once

#include <memory>
#include <string>

#include "imagefeatures/compute/CpuDevice.h"
#include "imagefeatures/compute/CpuKernelArguments.h"
#include "imagefeatures/compute/CpuKernelLibrary.h"

namespace quintrel {

// The kernel library of the feature library, in its CPU form: the scale-space and SIFT
// functions under the names the host looks up.
class ImageFeatureKernels {
 public:
  static std::shared_ptr<const CpuKernelLibrary> cpuLibrary();
  // A CPU device loaded with this library; threadCount 0 uses every core.
  static std::unique_ptr<CpuDevice> makeCpuDevice(unsigned threadCount = 0);
  // A device on the first OpenCL platform, loaded with the same functions as OpenCL kernels;
  // nullptr and the reason when there is no platform (or the library was built without one).
  static std::unique_ptr<Device> makeOpenCLDevice(std::string& error);
};

namespace kernels {
void convertSRGBToGrayscale(const CpuKernelArguments& args);
void bilinearUpScale(const CpuKernelArguments& args);
void convolutionX(const CpuKernelArguments& args);
void convolutionY(const CpuKernelArguments& args);
void convolutionSeriesX(const CpuKernelArguments& args);
void convolutionSeriesY(const CpuKernelArguments& args);
void convolutionSeriesXY(const CpuKernelArguments& args);
void nearestNeighborDownScale(const CpuKernelArguments& args);
void subtract(const CpuKernelArguments& args);
void siftExtremaList(const CpuKernelArguments& args);
void siftGradient(const CpuKernelArguments& args);
void siftInterpolate(const CpuKernelArguments& args);
void siftOrientation(const CpuKernelArguments& args);
void siftDescriptors(const CpuKernelArguments& args);
}  // namespace kernels

}  // namespace quintrel
