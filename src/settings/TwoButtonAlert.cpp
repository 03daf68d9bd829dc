/*
 * Asks a two-way question through the presenter, unless the optional switch already says not to.
 * The same switch decides whether the check box is offered and takes its result.
 */
#include "settings/TwoButtonAlert.h"

namespace quintrel {

AlertChoice TwoButtonAlert::run(AlertPresenter& presenter, const std::string& message,
                                const std::string& informativeText,
                                const std::string& firstButton, const std::string& secondButton,
                                BoolDefault* suppression) {
  if (suppression && suppression->value()) return AlertChoice::none;
  AlertRequest request;
  request.message = message;
  request.informativeText = informativeText;
  request.style = AlertStyle::warning;
  request.buttonTitles = {firstButton, secondButton};
  request.showsSuppressionCheckbox = suppression != nullptr;
  const AlertResponse response = presenter.runModal(request);
  // Stored whichever button was pressed, so the next run answers none.
  if (suppression && response.suppressionChecked) suppression->set(true);
  // Button 0 is the first title; every other index counts as the second.
  return response.button == 0 ? AlertChoice::first : AlertChoice::second;
}

}  // namespace quintrel
