#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"

namespace quintrel {

// A running application as the workspace knows it.
struct RunningApplication {
  std::int32_t pid = 0;
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
  bool active = false;
  bool operator==(const RunningApplication&) const = default;
};

// The workspace: which applications run, which is frontmost, and news of activation.
class Workspace {
 public:
  // Posted on notifications() when another application became frontmost. Object: the
  // RunningApplication, or empty when the news did not say which.
  static constexpr const char* kDidActivateApplication = "workspaceDidActivateApplication";
  // Posted on notifications() when the machine is about to sleep, has woken, and when the
  // user's session became active again (a switch back to this user). No object.
  static constexpr const char* kWillSleep = "workspaceWillSleep";
  static constexpr const char* kDidWake = "workspaceDidWake";
  static constexpr const char* kSessionDidBecomeActive = "workspaceSessionDidBecomeActive";

  virtual ~Workspace() = default;

  virtual std::optional<RunningApplication> frontmostApplication() = 0;
  virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) = 0;
  virtual std::vector<RunningApplication> runningApplications() = 0;
  // Brings the application forward; ignoringOtherApps also raises it over the one in front.
  virtual bool activate(std::int32_t pid, bool ignoringOtherApps) = 0;
  virtual NotificationCenter& notifications() = 0;
};

}  // namespace quintrel
