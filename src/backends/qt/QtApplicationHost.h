#pragma once

#include <functional>
#include <optional>

#include "ports/ApplicationHost.h"

namespace quintrel {

// The running program as the keyboard pipeline and the start-up see it.
class QtApplicationHost : public ApplicationHost {
 public:
  // `openGuide` opens what explains how to grant device access.
  explicit QtApplicationHost(std::function<void()> openGuide = {})
      : openGuide_(std::move(openGuide)) {}
  std::string bundlePath() const override;
  int processId() const override;
  // Linux has no numbered system versions to tell apart: the guide keeps its own texts.
  int systemMajorVersion() const override { return 0; }
  void openAccessibilitySettings() override;
  // Leaves the event loop; the program then runs its will-terminate work and returns.
  void terminate() override;
  // Remembered for the end of main(), which calls startAgain().
  void relaunchWhenEnded(double delaySeconds) override { relaunchDelay_ = delaySeconds; }
  void exitProcess(int status) override;

  // The delay a relaunch asked for, if one did.
  std::optional<double> relaunchDelay() const { return relaunchDelay_; }
  // Waits the delay, then replaces this process with a fresh run of its own executable with
  // `argv`. Returns only when that could not be done, with the reason.
  static std::string startAgain(double delaySeconds, char** argv);

 private:
  std::function<void()> openGuide_;
  std::optional<double> relaunchDelay_;
};

}  // namespace quintrel
