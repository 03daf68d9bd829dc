#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quintrel {

// The input event nodes (/dev/input/event*) there are, and those that come and go.
class InputDeviceMonitor {
 public:
  struct Change {
    bool added = false;
    std::string node;
  };

  virtual ~InputDeviceMonitor() = default;

  // The nodes there are now.
  virtual std::vector<std::string> nodes() = 0;
  // A file that becomes readable when a change is waiting; -1 when changes are not followed.
  virtual int fd() const = 0;
  // The next change waiting, none when there is none.
  virtual std::optional<Change> nextChange() = 0;
};

}  // namespace quintrel
