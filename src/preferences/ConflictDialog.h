#pragma once

#include <string>

namespace quintrel {

class AlertPresenter;

// The "OK" / "Cancel" question the preferences ask before switching off a setting that
// excludes the one the user just chose.
struct ConflictDialog {
  // True when the user answered "OK".
  static bool confirm(AlertPresenter& alerts, const std::string& message,
                      const std::string& informativeText);
};

}  // namespace quintrel
