#pragma once

#include <string>

#include "ports/AlertPresenter.h"
#include "settings/BoolDefault.h"

namespace quintrel {

enum class AlertChoice {
  none,    // suppressed earlier: no alert was shown
  first,
  second,
};

// A warning with two buttons and, when given a switch, the suppression check box bound to
// it: once the user ticks the box the alert is not shown again.
struct TwoButtonAlert {
  static AlertChoice run(AlertPresenter& presenter, const std::string& message,
                         const std::string& informativeText, const std::string& firstButton,
                         const std::string& secondButton, BoolDefault* suppression = nullptr);
};

}  // namespace quintrel
