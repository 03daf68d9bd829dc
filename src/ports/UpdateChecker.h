#pragma once

namespace quintrel {

// The application update framework: the program only asks it to check now and tells it
// whether to check on its own schedule. Feed, storage and its windows are its own business.
class UpdateChecker {
 public:
  virtual ~UpdateChecker() = default;
  virtual void checkForUpdates() = 0;
  virtual void setAutomaticallyChecksForUpdates(bool automatically) = 0;
};

}  // namespace quintrel
