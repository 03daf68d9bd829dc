#pragma once

#include "logging/BaseDestination.h"
#include "logging/LogWindowController.h"

namespace quintrel {

// Shows lines in the log window while it is open. Lines are handed to the main queue and
// appended there; the window is never touched from the destination's queue.
class WindowDestination : public BaseDestination {
 public:
  explicit WindowDestination(Runtime& runtime) : BaseDestination(runtime) {}

  // Not owned; must outlive the destination. Set and read on the main queue only.
  LogWindowController* logWindowController = nullptr;

 protected:
  void write(const LogEntry& entry, const std::string& line) override;
};

}  // namespace quintrel
