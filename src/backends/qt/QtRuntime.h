#pragma once

#include "backends/qt/QtMainQueue.h"
#include "base/Runtime.h"
#include "base/SystemClock.h"
#include "base/ThreadQueue.h"

namespace quintrel {

// The program's runtime under Qt: the main queue is the toolkit's event loop, the global and
// serial queues keep their own threads. Made after the QApplication.
class QtRuntime : public Runtime {
 public:
  QtRuntime();

  Scheduler& mainQueue() override { return main_; }
  Scheduler& globalQueue() override { return global_; }
  unsigned globalQueueWidth() const override { return global_.threadCount(); }
  std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;
  Clock& clock() override { return clock_; }

 private:
  SystemClock clock_;
  QtMainQueue main_;
  ThreadQueue global_;
};

}  // namespace quintrel
