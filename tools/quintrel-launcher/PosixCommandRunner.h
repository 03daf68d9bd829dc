#pragma once

#include "ports/CommandRunner.h"

namespace quintrel {

// Starts programs with posix_spawn and an argument vector; no shell is involved.
class PosixCommandRunner : public CommandRunner {
 public:
  int run(const std::string& executable, const std::vector<std::string>& arguments,
          bool waitForExit) override;
};

}  // namespace quintrel
