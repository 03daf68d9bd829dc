#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Scheduler.h"

namespace quintrel {

class CommandRunner;
class DistributedNotifications;
class Logging;

// The launcher helper. Started with "relaunch" and a number of seconds, it answers the
// application with the pong (so the application quits), waits, starts the application again
// and quits. Started with no arguments (at login) it starts the application and waits for
// it to say that it runs. Either way it quits as soon as the application tells it to.
// Main thread only.
class Launcher {
 public:
  // What the command line asks for: none for a start at login, else the relaunch delay.
  using Request = std::optional<double>;
  // The exit statuses.
  static constexpr int kSuccess = 0;
  static constexpr int kCannotStartApplication = 1;
  static constexpr int kBadArguments = 2;

  // `quit` ends the launcher with an exit status; it is called once.
  Launcher(Scheduler& mainQueue, DistributedNotifications& notifications,
           CommandRunner& commands, Logging& log, std::string mainAppIdentifier,
           std::string mainProgramPath, std::function<void(int status)> quit);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // The request, or a one-line error naming what is wrong with the arguments.
  static std::variant<Request, std::string> parseArguments(const std::vector<std::string>& args);

  void start(Request request);
  bool finished() const { return finished_; }

 private:
  void startApplication();
  void finish(int status);

  Scheduler& mainQueue_;
  DistributedNotifications& notifications_;
  CommandRunner& commands_;
  Logging& log_;
  std::string mainAppIdentifier_;
  std::string mainProgramPath_;
  std::function<void(int)> quit_;
  NotificationCenter::Subscription terminate_;
  WorkItemHandle pendingStart_;
  bool finished_ = false;
};

}  // namespace quintrel
