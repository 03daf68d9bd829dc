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
#include "base/Runtime.h"
#if QUINTREL_WITH_QT
#include <QCoreApplication>

#include "backends/qt/DBusDistributedNotifications.h"
#include "backends/qt/QtRuntime.h"
#else
#include "backends/sim/SimDistributedNotifications.h"
#endif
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

#if QUINTREL_WITH_QT
  // The running program hears us, and we hear it, on the session bus.
  QCoreApplication application(argc, argv);
  QtRuntime runtime;
  DBusDistributedNotifications notifications(runtime.mainQueue());
  const auto quitMainLoop = [](int exitStatus) { QCoreApplication::exit(exitStatus); };
  const auto runMainLoop = [] { return QCoreApplication::exec(); };
#else
  // Without Qt there is no bus here; the notifications stay in this process.
  ThreadedRuntime runtime;
  SimDistributedNotifications notifications(runtime.mainQueue());
  int exitCode = 0;
  const auto quitMainLoop = [&](int exitStatus) {
    exitCode = exitStatus;
    runtime.quitMainLoop();
  };
  const auto runMainLoop = [&] {
    runtime.runMainLoop();
    return exitCode;
  };
#endif
  StandardErrorSystemLog systemLog;
  Logging log(runtime);
  const BundleInfo bundle = quintrelBundle();
  LoggingSetup::setUpHelper(log, systemLog, false, bundle.identifier, bundle.shownName());
  PosixCommandRunner commands;

  Launcher launcher(runtime.mainQueue(), notifications, commands, log, bundle.identifier,
                    mainProgramPath(), quitMainLoop);
  runtime.mainQueue().async([&] { launcher.start(std::get<Launcher::Request>(parsed)); });
  const int status = runMainLoop();
  log.flush();
  log.removeAllDestinations();
  return status;
}
