// quintrel-launcher: relaunches the program. "relaunch SECONDS" answers the running program,
// waits, starts it again and quits; with no arguments (at login) it starts the program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "PosixCommandRunner.h"
#include "StandardErrorSystemLog.h"
#include "app/Launcher.h"
#include "backends/sim/SimDistributedNotifications.h"
#include "base/Runtime.h"
#include "context/Context.h"
#include "logging/LoggingSetup.h"

namespace {

// The program sits next to the launcher.
std::string mainProgramPath() {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "quintrel";
  self[length] = '\0';
  return (std::filesystem::path(self).parent_path() / "quintrel").string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quintrel;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf(
        "usage: quintrel-launcher [relaunch SECONDS]\n"
        "relaunch: tells the running program to quit, waits SECONDS (0 to 86400), starts it\n"
        "again and quits. Without arguments: starts the program.\n"
        "Exit status: 0 on success, 1 when the program cannot be started, 2 for bad arguments.\n");
    return 0;
  }
  const auto parsed = Launcher::parseArguments(args);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "quintrel-launcher: %s\n", error->c_str());
    return Launcher::kBadArguments;
  }

  ThreadedRuntime runtime;
  StandardErrorSystemLog systemLog;
  Logging log(runtime);
  const BundleInfo bundle = quintrelBundle();
  LoggingSetup::setUpHelper(log, systemLog, false, bundle.identifier, bundle.shownName());
  // Programs on this machine do not share a bus yet; the notifications stay in this process.
  SimDistributedNotifications notifications(runtime.mainQueue());
  PosixCommandRunner commands;

  int status = Launcher::kSuccess;
  Launcher launcher(runtime.mainQueue(), notifications, commands, log, bundle.identifier,
                    mainProgramPath(), [&](int exitStatus) {
                      status = exitStatus;
                      runtime.quitMainLoop();
                    });
  runtime.mainQueue().async([&] { launcher.start(std::get<Launcher::Request>(parsed)); });
  runtime.runMainLoop();
  log.flush();
  log.removeAllDestinations();
  return status;
}
