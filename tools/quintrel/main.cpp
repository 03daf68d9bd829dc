// quintrel: the desktop agent. Starts the program with its status item and runs until the user
// quits from the menu.
#include <QApplication>
#include <cstdio>
#include <string>

#include "Demo.h"
#include "DesktopAgent.h"
#include "Screenshots.h"

// Checks the arguments before any Qt object exists, so help and usage errors need no display.
// Returns 0 on success, 1 when pictures, the demo or a restart fail, and 2 for wrong arguments; a
// normal run returns the event loop's status.
int main(int argc, char** argv) {
  const std::string firstArgument = argc > 1 ? argv[1] : "";
  if (firstArgument == "--help" || firstArgument == "-h") {
    std::printf(
        "usage: quintrel [--screenshots DIR | --demo DIR]\n"
        "Starts Quintrel with its status item.\n"
        "  --screenshots DIR  writes a picture of every window into DIR and quits\n"
        "  --demo DIR         goes through the windows on the current display, saving the\n"
        "                     whole screen at each step into DIR, and quits\n");
    return 0;
  }
  const bool folderMode = firstArgument == "--screenshots" || firstArgument == "--demo";
  // A folder mode takes exactly one folder: "--demo out" gives argc 3 and passes, while "--demo"
  // alone (2) or with an extra word (4) is refused.
  if (!firstArgument.empty() && !(folderMode && argc == 3)) {
    std::fprintf(stderr, "quintrel: unknown arguments (try --help)\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Quintrel"));
  QApplication::setApplicationName(QStringLiteral("Quintrel"));
  // The status item must outlive its windows: closing the last one would otherwise end exec().
  QApplication::setQuitOnLastWindowClosed(false);

  quintrel::DesktopAgent agent;
  agent.launch();
  int status = 0;
  if (firstArgument == "--screenshots") {
    status = quintrel::Screenshots(agent, argv[2]).takeAll() ? 0 : 1;
  } else if (firstArgument == "--demo") {
    status = quintrel::Demo(agent, argv[2]).run() ? 0 : 1;
  } else {
    // The pictures are of the windows: only the running program takes the keyboards.
    agent.takeInputDevices();
    status = QApplication::exec();
  }
  agent.terminate();
  // Read after terminate(), so the input devices are given up before a successor starts. Any
  // return from startAgain() is reported as a failure.
  if (const auto delay = agent.application().relaunchDelay()) {
    const std::string error = quintrel::QtApplicationHost::startAgain(*delay, argv);
    std::fprintf(stderr, "quintrel: %s\n", error.c_str());
    return 1;
  }
  return status;
}
