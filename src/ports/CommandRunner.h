#pragma once

#include <string>
#include <vector>

namespace quintrel {

// Starts a program with an argument vector (never through shell text of ours).
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Returns the exit status when waiting, 0 once started otherwise, and -1 when the program
  // could not be started.
  virtual int run(const std::string& executable, const std::vector<std::string>& arguments,
                  bool waitForExit) = 0;
};

}  // namespace quintrel
