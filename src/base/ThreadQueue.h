#pragma once

#include <string>
#include <thread>
#include <vector>

#include "base/RunLoop.h"

namespace quintrel {

// A run loop served by its own threads: one for a serial queue, several for a concurrent one.
// Destruction finishes the work already due and drops delayed work not yet due.
class ThreadQueue : public Scheduler {
 public:
  ThreadQueue(std::string label, unsigned threadCount);
  ~ThreadQueue() override;

  void async(std::function<void()> task) override { loop_.async(std::move(task)); }
  WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) override {
    return loop_.asyncAfter(delay, std::move(task));
  }
  void post(WorkItemHandle item) override { loop_.post(std::move(item)); }
  bool isCurrent() const override { return loop_.isCurrent(); }
  unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

 private:
  RunLoop loop_;
  std::vector<std::thread> threads_;
};

}  // namespace quintrel
