#pragma once

#include <string>

namespace quintrel {

// What the keyboard pipeline needs of the running application itself.
class ApplicationHost {
 public:
  virtual ~ApplicationHost() = default;

  virtual std::string bundlePath() const = 0;
  virtual int processId() const = 0;
  // Major version of the operating system (13 and later name their settings differently).
  virtual int systemMajorVersion() const = 0;
  // Opens the accessibility pane of the system settings.
  virtual void openAccessibilitySettings() = 0;
  // Asks the application to terminate normally.
  virtual void terminate() = 0;
  // Once this process has ended normally, starts the program again, with the arguments it was
  // started with, after `delaySeconds`. No shell is involved.
  virtual void relaunchWhenEnded(double delaySeconds) = 0;
  // Ends the process at once with this status.
  virtual void exitProcess(int status) = 0;
};

}  // namespace quintrel
