/*
 * Runs a program given by its path, without a PATH search, and reports its exit code if asked to
 * wait. Without waiting, 0 only means that it was started.
 */
#include "PosixCommandRunner.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quintrel {

int PosixCommandRunner::run(const std::string& executable,
                            const std::vector<std::string>& arguments, bool waitForExit) {
  std::vector<std::string> owned;
  owned.reserve(arguments.size() + 1);
  owned.push_back(executable);
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into `owned`, which must not change until the spawn.
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (::posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  if (!waitForExit) return 0;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  // Exit code 3 gives 3; death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quintrel
