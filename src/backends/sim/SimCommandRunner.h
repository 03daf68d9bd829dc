/*
 * Appends each requested command to a list and answers with a preset result, 0 unless a test sets
 * another.
 */
#pragma once

#include <string>
#include <vector>

#include "ports/CommandRunner.h"

namespace quintrel {

// Records the commands the program would run; runs none.
class SimCommandRunner : public CommandRunner {
 public:
  struct Command {
    std::string executable;
    std::vector<std::string> arguments;
    bool waitForExit = false;
  };

  int run(const std::string& executable, const std::vector<std::string>& arguments,
          bool waitForExit) override {
    commands_.push_back({executable, arguments, waitForExit});
    // The same result is returned whether or not the caller asked to wait for exit.
    return result_;
  }

  const std::vector<Command>& commands() const { return commands_; }
  void setResult(int result) { result_ = result; }

 private:
  std::vector<Command> commands_;
  int result_ = 0;
};

}  // namespace quintrel
