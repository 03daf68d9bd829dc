#pragma once

#include <functional>

#include "ports/AlertPresenter.h"

class QMessageBox;

namespace quintrel {

// Application-modal message boxes. Tests and screenshots can look at a box while it runs.
class QtAlertPresenter : public AlertPresenter {
 public:
  AlertResponse runModal(const AlertRequest& request) override;
  // Called with each box just before it runs (on the main thread).
  void setWillRun(std::function<void(QMessageBox&)> hook) { willRun_ = std::move(hook); }

 private:
  std::function<void(QMessageBox&)> willRun_;
};

}  // namespace quintrel
