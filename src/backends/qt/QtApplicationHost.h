#pragma once

#include <functional>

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
  void exitProcess(int status) override;

 private:
  std::function<void()> openGuide_;
};

}  // namespace quintrel
