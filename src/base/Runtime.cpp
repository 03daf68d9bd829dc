#include "base/Runtime.h"

#include <algorithm>

#include "base/CoreCount.h"

namespace quintrel {

namespace {

// A serial queue that shares the manual scheduler, keeping one order of events in tests.
class ManualSerialQueue : public Scheduler {
 public:
  explicit ManualSerialQueue(ManualScheduler& scheduler) : scheduler_(scheduler) {}
  void async(std::function<void()> task) override { scheduler_.async(std::move(task)); }
  WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) override {
    return scheduler_.asyncAfter(delay, std::move(task));
  }
  void post(WorkItemHandle item) override { scheduler_.post(std::move(item)); }
  bool isCurrent() const override { return scheduler_.isCurrent(); }

 private:
  ManualScheduler& scheduler_;
};

}  // namespace

ThreadedRuntime::ThreadedRuntime()
    : main_("main"),
      global_("global", std::max(2u, usableCoreCount())) {}

std::unique_ptr<Scheduler> ThreadedRuntime::makeSerialQueue(const std::string& label) {
  return std::make_unique<ThreadQueue>(label, 1);
}

ManualRuntime::ManualRuntime(Date start) : clock_(start), scheduler_(clock_) {}

std::unique_ptr<Scheduler> ManualRuntime::makeSerialQueue(const std::string&) {
  return std::make_unique<ManualSerialQueue>(scheduler_);
}

}  // namespace quintrel
