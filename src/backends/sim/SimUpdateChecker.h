#pragma once

#include "ports/UpdateChecker.h"

namespace quintrel {

class BoolDefault;

// An update mechanism that finds nothing new: it counts the checks asked for and keeps its
// automatic-check switch in the given setting.
class SimUpdateChecker : public UpdateChecker {
 public:
  explicit SimUpdateChecker(BoolDefault& automaticChecks) : automaticChecks_(automaticChecks) {}

  void checkForUpdates() override { ++checks_; }
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool automatically) override;

  int checks() const { return checks_; }

 private:
  BoolDefault& automaticChecks_;
  int checks_ = 0;
};

}  // namespace quintrel
