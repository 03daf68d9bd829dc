/*
 * Answers queries from fields a test can set, apart from a fixed process id, and notes requests in
 * counters or optionals. Requests with a value keep the last one, while the others are counted.
 */
#pragma once

#include <optional>
#include <string>

#include "ports/ApplicationHost.h"

namespace quintrel {

// The simulated application: records termination and exit instead of ending the process.
class SimApplicationHost : public ApplicationHost {
 public:
  std::string bundlePath() const override { return bundlePath_; }
  int processId() const override { return 4242; }
  int systemMajorVersion() const override { return systemVersion_; }
  void openAccessibilitySettings() override { ++accessibilitySettingsOpened_; }
  // Returns to the caller, so the code after a termination request still runs here.
  void terminate() override { ++terminateRequests_; }
  void relaunchWhenEnded(double delaySeconds) override { relaunchDelay_ = delaySeconds; }
  // A later call overwrites the earlier status.
  void exitProcess(int status) override { exitStatus_ = status; }

  void setBundlePath(std::string path) { bundlePath_ = std::move(path); }
  void setSystemMajorVersion(int version) { systemVersion_ = version; }
  int terminateRequests() const { return terminateRequests_; }
  int accessibilitySettingsOpened() const { return accessibilitySettingsOpened_; }
  std::optional<int> exitStatus() const { return exitStatus_; }
  std::optional<double> relaunchDelay() const { return relaunchDelay_; }

 private:
  std::string bundlePath_ = "/Applications/Quintrel.app";
  int systemVersion_ = 14;
  int terminateRequests_ = 0;
  int accessibilitySettingsOpened_ = 0;
  // Empty means exitProcess was not called, which differs from an exit with status 0.
  std::optional<int> exitStatus_;
  std::optional<double> relaunchDelay_;
};

}  // namespace quintrel
