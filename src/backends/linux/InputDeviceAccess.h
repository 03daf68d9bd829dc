#pragma once

#include <string>
#include <vector>

#include "backends/linux/DeviceIo.h"

namespace quintrel {

// Whether this process may use the input devices it needs: every input event node (to read
// and grab keyboards, to read touchpads) and the uinput node (for the virtual keyboard). No
// root daemon: access comes from the udev rule the project ships and the "input" group.
class InputDeviceAccess {
 public:
  struct Report {
    bool granted = true;
    // The nodes this process may not use, and the one uinput problem if any.
    std::vector<std::string> deniedNodes;
    bool uinputMissing = false;  // the node does not exist: the uinput module is not loaded
    bool uinputDenied = false;
    // What is missing and how to grant it, in a few lines for the user; empty when granted.
    std::string explanation;
  };

  static Report check(DeviceIo& io, const std::string& uinputPath,
                      const std::vector<std::string>& eventNodes);
};

}  // namespace quintrel
