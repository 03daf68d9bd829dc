/*
 * Asks a two-button question and turns the answer into a yes or no; only the first button, "OK",
 * counts as yes.
 */
#include "preferences/ConflictDialog.h"

#include "settings/TwoButtonAlert.h"

namespace quintrel {

bool ConflictDialog::confirm(AlertPresenter& alerts, const std::string& message,
                             const std::string& informativeText) {
  return TwoButtonAlert::run(alerts, message, informativeText, "OK", "Cancel") ==
         AlertChoice::first;
}

}  // namespace quintrel
