#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quintrel {

enum class AlertStyle { informational, warning, critical };

struct AlertRequest {
  std::string message;
  std::string informativeText;
  AlertStyle style = AlertStyle::warning;
  // In display order; the first is the default button.
  std::vector<std::string> buttonTitles;
  // Shows the "do not show this again" check box.
  bool showsSuppressionCheckbox = false;
};

struct AlertResponse {
  // Index into buttonTitles of the button pressed.
  std::size_t button = 0;
  bool suppressionChecked = false;
};

// Runs application-modal alerts: the call returns once the user has answered.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual AlertResponse runModal(const AlertRequest& request) = 0;
};

}  // namespace quintrel
