#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "ports/Workspace.h"

namespace quintrel {

// Running applications the test lists; activate() makes an application the active,
// frontmost one and is recorded. Thread-safe apart from the notification centre, which
// delivers on the posting thread.
class SimWorkspace : public Workspace {
 public:
  void setApplications(std::vector<RunningApplication> applications);
  // Makes the application frontmost (and the only active one) without posting anything.
  void setFrontmost(std::optional<std::int32_t> pid);
  // Makes it frontmost and posts the activation news as the system would.
  void switchTo(std::int32_t pid);

  struct Activation {
    std::int32_t pid;
    bool ignoringOtherApps;
    bool operator==(const Activation&) const = default;
  };
  std::vector<Activation> activations() const;

  std::optional<RunningApplication> frontmostApplication() override;
  std::optional<RunningApplication> runningApplication(std::int32_t pid) override;
  std::vector<RunningApplication> runningApplications() override;
  bool activate(std::int32_t pid, bool ignoringOtherApps) override;
  NotificationCenter& notifications() override { return notifications_; }

 private:
  void makeFrontLocked(std::optional<std::int32_t> pid);

  mutable std::mutex mutex_;
  std::vector<RunningApplication> applications_;
  std::optional<std::int32_t> front_;
  std::vector<Activation> activations_;
  NotificationCenter notifications_;
};

}  // namespace quintrel
