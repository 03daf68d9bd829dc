#pragma once

namespace quintrel {

// The application's update mechanism. It keeps its automatic-check switch in the settings
// registry's `automaticUpdateChecks` (its own key there), so whatever is bound to that setting
// stays in step with it. Main thread only.
class UpdateChecker {
 public:
  virtual ~UpdateChecker() = default;
  // Checks for a newer version now, showing the result to the user.
  virtual void checkForUpdates() = 0;
  virtual bool automaticallyChecksForUpdates() const = 0;
  virtual void setAutomaticallyChecksForUpdates(bool automatically) = 0;
};

}  // namespace quintrel
