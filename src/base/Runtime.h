#pragma once

#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/ManualClock.h"
#include "base/ManualScheduler.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Scheduler.h"
#include "base/SystemClock.h"
#include "base/ThreadQueue.h"

namespace quintrel {

// The process-wide runtime pieces: notification centre, queues and clock. Built once by main
// (ThreadedRuntime) or by each test (ManualRuntime) and handed to whoever needs them.
class Runtime {
 public:
  virtual ~Runtime() = default;

  NotificationCenter& notifications() { return notifications_; }
  virtual Scheduler& mainQueue() = 0;
  // The global concurrent queue.
  virtual Scheduler& globalQueue() = 0;
  // How many of the global queue's tasks run at once.
  virtual unsigned globalQueueWidth() const = 0;
  virtual std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) = 0;
  virtual Clock& clock() = 0;

 private:
  NotificationCenter notifications_;
};

// Real threads and the system clock. main() runs the main queue with runMainLoop().
class ThreadedRuntime : public Runtime {
 public:
  ThreadedRuntime();

  Scheduler& mainQueue() override { return main_; }
  Scheduler& globalQueue() override { return global_; }
  unsigned globalQueueWidth() const override { return global_.threadCount(); }
  std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;
  Clock& clock() override { return clock_; }

  void runMainLoop() { main_.run(); }
  void quitMainLoop() { main_.quit(); }

 private:
  SystemClock clock_;
  RunLoop main_;
  ThreadQueue global_;
};

// Virtual time on the test thread: every queue is the one manual scheduler, so a test
// decides exactly when work runs, in a single deterministic order.
class ManualRuntime : public Runtime {
 public:
  explicit ManualRuntime(Date start = Date{});

  Scheduler& mainQueue() override { return scheduler_; }
  Scheduler& globalQueue() override { return scheduler_; }
  unsigned globalQueueWidth() const override { return 1; }
  std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;
  Clock& clock() override { return clock_; }

  ManualClock& manualClock() { return clock_; }
  ManualScheduler& scheduler() { return scheduler_; }
  void runUntilIdle() { scheduler_.runUntilIdle(); }
  void advance(Duration by) { scheduler_.advance(by); }

 private:
  ManualClock clock_;
  ManualScheduler scheduler_;
};

}  // namespace quintrel
