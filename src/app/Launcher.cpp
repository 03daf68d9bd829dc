/*
 * Starts the application, at once or after a delay, and ends the launcher through quit_. start()
 * does not check the delay itself, so its request should come from parseArguments(). A terminate
 * note, a failed start and a completed relaunch all end in finish(), where the first status wins.
 */
#include "app/Launcher.h"

#include <cmath>
#include <cstdlib>

#include "app/LauncherProtocol.h"
#include "logging/Logging.h"
#include "ports/CommandRunner.h"
#include "ports/DistributedNotifications.h"

namespace quintrel {

Launcher::Launcher(Scheduler& mainQueue, DistributedNotifications& notifications,
                   CommandRunner& commands, Logging& log, std::string mainAppIdentifier,
                   std::string mainProgramPath, std::function<void(int status)> quit)
    : mainQueue_(mainQueue),
      notifications_(notifications),
      commands_(commands),
      log_(log),
      mainAppIdentifier_(std::move(mainAppIdentifier)),
      mainProgramPath_(std::move(mainProgramPath)),
      quit_(std::move(quit)) {}

Launcher::~Launcher() {
  // The queued start captures this and must not run after the object is gone.
  if (pendingStart_) pendingStart_->cancel();
}

std::variant<Launcher::Request, std::string> Launcher::parseArguments(
    const std::vector<std::string>& args) {
  if (args.empty()) return Request{};
  if (args[0] != LauncherProtocol::kRelaunchArgument) {
    return "unknown command \"" + args[0] + "\" (expected \"relaunch SECONDS\" or nothing)";
  }
  if (args.size() != 2) return std::string("\"relaunch\" takes exactly one number of seconds");
  const std::string& text = args[1];
  char* end = nullptr;
  const double seconds = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  // The end check demands that strtod used the whole text: "5" passes, "5s" stops at the s and is
  // refused. strtod also reads "inf" and "nan", which isfinite turns away. 86400 is still
  // accepted, 86401 is not.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
      seconds < 0 || seconds > LauncherProtocol::kMaxRelaunchDelay) {
    return "relaunch delay \"" + text + "\" is not a number of seconds from 0 to " +
           std::to_string(static_cast<int>(LauncherProtocol::kMaxRelaunchDelay));
  }
  return Request{seconds};
}

void Launcher::start(Request request) {
  // Subscribed before anything is started or posted, so that a quick reply from the application is
  // not missed.
  terminate_ = notifications_.observe(LauncherProtocol::kTerminateLauncher, mainAppIdentifier_,
                                      [this](const std::optional<std::string>&) {
                                        log_.info("Told to quit by the application");
                                        finish(kSuccess);
                                      });
  if (!request) {
    // At login: start the application, which tells us to quit once it runs.
    startApplication();
    return;
  }
  notifications_.post(LauncherProtocol::kPong, mainAppIdentifier_);
  log_.info("Relaunching in " + std::to_string(*request) + " s");
  pendingStart_ = mainQueue_.asyncAfter(Duration(*request), [this] {
    // The item is already running, so finish() must find nothing left to cancel.
    pendingStart_.reset();
    startApplication();
    // A failed start has already finished with its own status.
    if (!finished_) finish(kSuccess);
  });
}

void Launcher::startApplication() {
  // A negative result counts as a failed start. After a good start at login the launcher stays up
  // until the terminate note arrives.
  if (commands_.run(mainProgramPath_, {}, false) < 0) {
    log_.error("Unable to start " + mainProgramPath_);
    finish(kCannotStartApplication);
  }
}

void Launcher::finish(int status) {
  if (finished_) return;
  finished_ = true;
  if (pendingStart_) pendingStart_->cancel();
  pendingStart_.reset();
  // Unsubscribed before quit_, so no later note calls back into a launcher that has ended.
  terminate_.cancel();
  quit_(status);
}

}  // namespace quintrel
