#pragma once

#include <memory>
#include <string>

namespace quintrel {

class ApplicationHost;
class LoginItemService;
class Scheduler;
class SystemLog;

// Starts the program at login: through the launcher's login item on older systems, through
// the main application's own registration from system version 13 on. Main thread only.
class LaunchOnLogin {
 public:
  static constexpr int kMainAppServiceVersion = 13;
  static constexpr double kRetryDelay = 0.1;

  LaunchOnLogin(LoginItemService& loginItems, ApplicationHost& application, SystemLog& systemLog,
                Scheduler& mainQueue, std::string launcherIdentifier);

  // False when the system refused the change. On older systems a refusal is retried once
  // after 100 ms, so the answer there is only known to the log; it says true.
  bool setEnabled(bool enabled);

 private:
  void setLauncherLoginItem(bool enabled);
  bool setMainAppService(bool enabled);

  LoginItemService& loginItems_;
  ApplicationHost& application_;
  SystemLog& systemLog_;
  Scheduler& mainQueue_;
  std::string launcherIdentifier_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quintrel
