#pragma once

#include <optional>

#include "ports/UpdateChecker.h"

namespace quintrel {

// Records what the program asked of the update framework.
class SimUpdateChecker : public UpdateChecker {
 public:
  void checkForUpdates() override { ++checks_; }
  void setAutomaticallyChecksForUpdates(bool automatically) override {
    automatically_ = automatically;
  }

  int checks() const { return checks_; }
  std::optional<bool> automaticallyChecks() const { return automatically_; }

 private:
  int checks_ = 0;
  std::optional<bool> automatically_;
};

}  // namespace quintrel
