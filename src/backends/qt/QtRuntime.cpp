#include "backends/qt/QtRuntime.h"

#include <algorithm>

#include "base/CoreCount.h"

namespace quintrel {

QtRuntime::QtRuntime() : global_("global", std::max(2u, usableCoreCount())) {}

std::unique_ptr<Scheduler> QtRuntime::makeSerialQueue(const std::string& label) {
  return std::make_unique<ThreadQueue>(label, 1);
}

}  // namespace quintrel
