#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "ports/AlertPresenter.h"

namespace quintrel {

// Answers alerts as a test tells it and records every alert shown. With no answer queued it
// presses the first button and leaves the box unticked.
class ScriptedAlertPresenter : public AlertPresenter {
 public:
  void enqueueAnswer(AlertResponse response);
  AlertResponse runModal(const AlertRequest& request) override;

  std::vector<AlertRequest> shown() const;

 private:
  mutable std::mutex mutex_;
  std::deque<AlertResponse> answers_;
  std::vector<AlertRequest> shown_;
};

}  // namespace quintrel
