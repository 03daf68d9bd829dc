/*
 * Creates the global and serial queues.
 */
#include "backends/qt/QtRuntime.h"

#include <algorithm>
#include <thread>

namespace quintrel {

// hardware_concurrency() may return 0 when the count is unknown.
QtRuntime::QtRuntime() : global_("global", std::max(2u, std::thread::hardware_concurrency())) {}

std::unique_ptr<Scheduler> QtRuntime::makeSerialQueue(const std::string& label) {
  return std::make_unique<ThreadQueue>(label, 1);
}

}  // namespace quintrel
