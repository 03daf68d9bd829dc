/*
 * Turns one on/off request into calls on the login item service, picking the route from the system
 * version at each call. The older route may leave a single retry waiting on the main queue. The
 * newer one is done when the call returns, and both send failures to the system log.
 */
#include "app/LaunchOnLogin.h"

#include "base/Scheduler.h"
#include "ports/ApplicationHost.h"
#include "ports/LoginItemService.h"
#include "ports/SystemLog.h"

namespace quintrel {

LaunchOnLogin::LaunchOnLogin(LoginItemService& loginItems, ApplicationHost& application,
                             SystemLog& systemLog, Scheduler& mainQueue,
                             std::string launcherIdentifier)
    : loginItems_(loginItems),
      application_(application),
      systemLog_(systemLog),
      mainQueue_(mainQueue),
      launcherIdentifier_(std::move(launcherIdentifier)) {}

bool LaunchOnLogin::setEnabled(bool enabled) {
  if (application_.systemMajorVersion() >= kMainAppServiceVersion) {
    return setMainAppService(enabled);
  }
  setLauncherLoginItem(enabled);
  return true;
}

void LaunchOnLogin::setLauncherLoginItem(bool enabled) {
  // Switched off first whatever is asked, so enabling goes off and then on. Only the answer of the
  // second call counts.
  loginItems_.setLoginItemEnabled(launcherIdentifier_, false);
  if (loginItems_.setLoginItemEnabled(launcherIdentifier_, enabled)) return;
  systemLog_.log(SystemLogLevel::error,
                 std::string("com-vantorel-Quintrel Unable to set launch on login to ") +
                     (enabled ? "true" : "false") + ". Retrying in 0.1s");
  // The retry captures a bare this, so it checks this token before touching a member; the token
  // expires with the object.
  std::weak_ptr<int> alive = alive_;
  mainQueue_.asyncAfter(Duration(kRetryDelay), [this, alive, enabled] {
    if (alive.expired()) return;
    if (!loginItems_.setLoginItemEnabled(launcherIdentifier_, enabled)) {
      systemLog_.log(SystemLogLevel::error,
                     "com-vantorel-Quintrel Still unable to set launch on login");
    }
  });
}

bool LaunchOnLogin::setMainAppService(bool enabled) {
  // Stays empty on success; otherwise it holds the text for the log.
  std::optional<std::string> error;
  if (enabled) {
    // Registering again refreshes a registration left by an older copy of the program.
    if (loginItems_.isMainAppEnabled()) (void)loginItems_.unregisterMainApp();
    // This result alone decides the answer; that of the unregistration before it is dropped.
    error = loginItems_.registerMainApp();
  } else {
    error = loginItems_.unregisterMainApp();
  }
  if (error) {
    systemLog_.log(SystemLogLevel::error, std::string("Failed to ") +
                                              (enabled ? "enable" : "disable") +
                                              " launch at login: " + *error);
  }
  return !error;
}

}  // namespace quintrel
