#pragma once

#include <QObject>

#include "base/Scheduler.h"

namespace quintrel {

// The main queue served by the Qt event loop: work posted from any thread runs on the thread
// that owns the application object, in order, between the toolkit's own events.
class QtMainQueue : public Scheduler {
 public:
  QtMainQueue();

  void async(std::function<void()> task) override;
  WorkItemHandle asyncAfter(Duration delay, std::function<void()> task) override;
  bool isCurrent() const override;

 private:
  // Lives on the main thread; queued calls and timers run in its thread.
  QObject receiver_;
};

}  // namespace quintrel
