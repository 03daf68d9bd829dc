/*
 * Supplies the feature kernels to either backend: the CPU device receives a table from names to
 * C++ functions, the OpenCL device a program source to build. Host code can then ask either device
 * for a kernel by the same name.
 */
#include "imagefeatures/kernels/ImageFeatureKernels.h"

#if QUINTREL_WITH_OPENCL
#include "imagefeatures/compute/OpenCLDevice.h"
#include "imagefeatures/kernels/OpenCLKernelSource.h"
#endif

namespace quintrel {

// Each call builds a new library. The names must stay equal to those in the OpenCL device's
// texture count table, or a lookup would succeed on one backend and stop the program on the other.
std::shared_ptr<const CpuKernelLibrary> ImageFeatureKernels::cpuLibrary() {
  auto library = std::make_shared<CpuKernelLibrary>();
  library->add("convertSRGBToGrayscale", kernels::convertSRGBToGrayscale);
  library->add("bilinearUpScale", kernels::bilinearUpScale);
  library->add("convolutionX", kernels::convolutionX);
  library->add("convolutionY", kernels::convolutionY);
  library->add("convolutionSeriesX", kernels::convolutionSeriesX);
  library->add("convolutionSeriesY", kernels::convolutionSeriesY);
  library->add("convolutionSeriesXY", kernels::convolutionSeriesXY);
  library->add("nearestNeighborDownScale", kernels::nearestNeighborDownScale);
  library->add("subtract", kernels::subtract);
  library->add("siftExtremaList", kernels::siftExtremaList);
  library->add("siftGradient", kernels::siftGradient);
  library->add("siftInterpolate", kernels::siftInterpolate);
  library->add("siftOrientation", kernels::siftOrientation);
  library->add("siftDescriptors", kernels::siftDescriptors);
  return library;
}

std::unique_ptr<CpuDevice> ImageFeatureKernels::makeCpuDevice(unsigned threadCount) {
  return std::make_unique<CpuDevice>(cpuLibrary(), threadCount);
}

std::unique_ptr<Device> ImageFeatureKernels::makeOpenCLDevice(std::string& error) {
#if QUINTREL_WITH_OPENCL
  return OpenCLDevice::make(kOpenCLKernelSource, error);
#else
  // Reports the absence like a failed device creation, so callers handle both cases with one null
  // check.
  error = "this build has no OpenCL backend";
  return nullptr;
#endif
}

}  // namespace quintrel
