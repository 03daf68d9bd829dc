#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "imagefeatures/BGRAImage.h"
#include "imagefeatures/SIFTDescriptor.h"
#include "imagefeatures/kernels/ImageFeatureKernels.h"
#include "logging/Logging.h"

namespace quintrel::testing {

// A logger whose lines can be read back, and a two-thread CPU device.
class FeatureFixture : public ::testing::Test {
 protected:
  FeatureFixture() {
    console->format = "$M";
    console->standardOutput = [this](std::string_view line) { lines_.emplace_back(line); };
    log.addDestination(console);
  }

  // Lines may still wait in the runtime, so reading lines_ directly could miss the latest. The
  // list is never cleared: counts cover the whole test.
  std::vector<std::string> logLines() {
    runtime.runUntilIdle();
    return lines_;
  }
  // rfind from position 0 can match only at the start of the line.
  bool logged(const std::string& prefix) {
    for (const auto& line : logLines()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  // The runtime and system log are declared first because log and console are initialised from
  // them.
  ManualRuntime runtime;
  SimSystemLog systemLog;
  Logging log{runtime};
  std::shared_ptr<ConsoleDestination> console = std::make_shared<ConsoleDestination>(runtime, systemLog);
  std::unique_ptr<CpuDevice> device = ImageFeatureKernels::makeCpuDevice(2);

 private:
  std::vector<std::string> lines_;
};

// A stack of `slices` float textures of one size.
inline TextureDescriptor stackOf(int width, int height, int slices) {
  TextureDescriptor descriptor;
  descriptor.type = TextureType::type2DArray;
  descriptor.width = width;
  descriptor.height = height;
  descriptor.arrayLength = slices;
  return descriptor;
}

inline std::string testDataPath(const std::string& name) {
  // Without the variable the path is relative to the working directory.
  const char* root = std::getenv("QUINTREL_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/imagefeatures/" + name;
}

// A grey picture from a function of (x, y) with values in [0, 1].
template <typename F>
BGRAImage greyImage(int width, int height, F value) {
  BGRAImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double v = std::clamp(value(x, y), 0.0, 1.0);
      // After the clamp the product lies in 0 to 255, so the cast cannot wrap; 0.5 gives 127.5 and
      // rounds to 128.
      const auto byte = static_cast<std::uint8_t>(std::lround(v * 255));
      std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
      p[0] = p[1] = p[2] = byte;
      p[3] = 255;
    }
  }
  return image;
}

// A descriptor at a position whose features are all `fill` except those given.
inline SIFTDescriptor makeDescriptor(float x, float y, std::vector<int> features) {
  SIFTKeypoint keypoint;
  keypoint.absoluteCoordinate = {x, y};
  // {3} becomes a 3 followed by zeros; a list that is too long is cut.
  features.resize(SIFTDescriptor::kFeatureCount, 0);
  return SIFTDescriptor(keypoint, 0, IntVector(std::move(features)));
}

}  // namespace quintrel::testing
