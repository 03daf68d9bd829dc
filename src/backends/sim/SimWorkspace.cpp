/*
 * Keeps the application list, the frontmost pid and a log of activations under one mutex.
 * setFrontmost(), switchTo() and activate() change the front through makeFrontLocked(), which
 * updates front_ and the active flags together; of these, only switchTo() posts a notification.
 */
#include "backends/sim/SimWorkspace.h"

namespace quintrel {

void SimWorkspace::setApplications(std::vector<RunningApplication> applications) {
  std::lock_guard lock(mutex_);
  applications_ = std::move(applications);
}

// The caller must hold mutex_, which is not recursive. A pid outside the list is still stored, but
// no application becomes active and frontmostApplication() returns nothing.
void SimWorkspace::makeFrontLocked(std::optional<std::int32_t> pid) {
  front_ = pid;
  for (RunningApplication& app : applications_) app.active = pid && app.pid == *pid;
}

void SimWorkspace::setFrontmost(std::optional<std::int32_t> pid) {
  std::lock_guard lock(mutex_);
  makeFrontLocked(pid);
}

void SimWorkspace::switchTo(std::int32_t pid) {
  std::optional<RunningApplication> app;
  {
    std::lock_guard lock(mutex_);
    makeFrontLocked(pid);
    for (const RunningApplication& a : applications_) {
      if (a.pid == pid) app = a;
    }
  }
  // Posted from a copy after the lock is released, because observers run on this thread and would
  // deadlock if they called back into the workspace.
  if (app) {
    notifications_.post(kDidActivateApplication, *app);
  } else {
    notifications_.post(kDidActivateApplication);
  }
}

std::vector<SimWorkspace::Activation> SimWorkspace::activations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() {
  std::lock_guard lock(mutex_);
  if (!front_) return std::nullopt;
  for (const RunningApplication& app : applications_) {
    if (app.pid == *front_) return app;
  }
  return std::nullopt;
}

std::optional<RunningApplication> SimWorkspace::runningApplication(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  for (const RunningApplication& app : applications_) {
    if (app.pid == pid) return app;
  }
  return std::nullopt;
}

std::vector<RunningApplication> SimWorkspace::runningApplications() {
  std::lock_guard lock(mutex_);
  return applications_;
}

bool SimWorkspace::activate(std::int32_t pid, bool ignoringOtherApps) {
  std::lock_guard lock(mutex_);
  // Logged before the lookup, so an attempt on an unknown pid is recorded too, although it returns
  // false and leaves the front unchanged.
  activations_.push_back(Activation{pid, ignoringOtherApps});
  for (const RunningApplication& app : applications_) {
    if (app.pid == pid) {
      makeFrontLocked(pid);
      return true;
    }
  }
  return false;
}

}  // namespace quintrel
