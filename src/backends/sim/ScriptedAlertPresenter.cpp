/*
 * Plays back queued alert answers in first-in, first-out order and keeps a log of the requests.
 * One mutex guards both the queue and the log, so answers can be queued from one thread while
 * alerts run on another.
 */
#include "backends/sim/ScriptedAlertPresenter.h"

#include "base/Precondition.h"

namespace quintrel {

void ScriptedAlertPresenter::enqueueAnswer(AlertResponse response) {
  std::lock_guard lock(mutex_);
  answers_.push_back(response);
}

AlertResponse ScriptedAlertPresenter::runModal(const AlertRequest& request) {
  QUINTREL_PRECONDITION(!request.buttonTitles.empty(), "an alert needs at least one button");
  std::lock_guard lock(mutex_);
  // Recorded before an answer is looked up, so alerts that get the default answer are logged too.
  shown_.push_back(request);
  if (answers_.empty()) return AlertResponse{};
  const AlertResponse answer = answers_.front();
  answers_.pop_front();
  QUINTREL_PRECONDITION(answer.button < request.buttonTitles.size(),
                        "a scripted answer must name one of the alert's buttons");
  return answer;
}

std::vector<AlertRequest> ScriptedAlertPresenter::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

}  // namespace quintrel
