/*
 * Declares the object the whole run hangs on: it takes the platform services once, at
 * construction, and keeps the status item, the menus, the windows and the input, seek and sync
 * parts as its members. Control comes in from four sides: the application entry points, menu
 * choices passed by action name to perform(), system notes through the receive methods, and the
 * preferences window through PreferencesHost. Some members are held by value and exist from
 * construction, while the heavier ones sit behind pointers that can be null. Members may refer to
 * one another, so their declaration order matters: it is the order of construction and, reversed,
 * the order of teardown.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AccessibilityAuthorization.h"
#include "app/AppServices.h"
#include "app/LaunchOnLogin.h"
#include "app/MenuDelegate.h"
#include "app/StatusItem.h"
#include "app/StatusItemIcon.h"
#include "app/StatusMenus.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "keyboard/HyperActivation.h"
#include "keyboard/KeyboardEnvironment.h"
#include "logging/LoggingSetup.h"
#include "preferences/PipelineKeyboardControl.h"
#include "preferences/PreferencesEnvironment.h"
#include "preferences/PreferencesHost.h"
#include "viewer/ViewerManager.h"

namespace quintrel {

// Forward declarations are enough for the unique_ptr members and the pointer getters below. The
// constructor and destructor must then be defined where these types are complete.
class AboutWindowController;
class AccessibilityServices;
class ApplicationToggle;
class CloudSync;
class DeviceListener;
class KeyboardPipeline;
class LogWindowController;
class OneDrawRecognizer;
class PreferencesWindowController;
struct SeekEnvironment;
class VisionManager;
class WindowTouchSource;

// The application: brings the program up once accessibility is granted, keeps it working
// across sleep, wake and session switches, relaunches it, restores the keyboard on quit and
// answers the status menu. Owns every long-lived object of the run. Main thread only.
class AppDelegate : public MenuDelegate, public PreferencesHost {
 public:
  static constexpr double kListenerRefreshDelay = 0.4;
  // A sleep longer than this gives the keyboards extra time after wake.
  static constexpr double kLongSleep = 3600;
  // Extra seconds on top of the usual wait: a sleep of 7200 s is longer than kLongSleep and earns
  // these 3, one of 600 s does not.
  static constexpr double kLongSleepExtraDelay = 3;
  // `toggleRelaunchDelay:` switches between no delay and this one.
  static constexpr float kDelayedRelaunch = 5;
  static constexpr const char* kViewerAlertTitle = "Touch Viewer";
  static constexpr const char* kViewerAlertText =
      "Viewing windows will be displayed for each device when touches are detected on that "
      "device";

  explicit AppDelegate(AppServices services);
  ~AppDelegate() override;
  // Not copyable: a copied statusItemIcon_ would still refer to the status item of the original
  // object.
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Application entry points.
  void applicationDidFinishLaunching();
  void applicationWillTerminate();
  // The program was opened again while it runs; always handled.
  bool applicationShouldHandleReopen();
  void menuWillOpen(Menu& menu) override;

  // What the preferences window asks of the application.
  bool setLaunchOnLogin(bool enabled) override;
  void refreshStatusItem() override;
  void setStatusItemImage(const std::string& name) override;

  // Runs the status-menu action of that name ("openPreferences:") for the item.
  void perform(const std::string& action, MenuItem& sender);

  void receiveSleepNote();
  void receiveWakeNote();
  void receiveSessionActiveNote();
  // The launcher posts its pong only when started for a relaunch, and before its wait begins, so
  // this note means that a helper is ready to start the program again.
  void receivePong();
  void relaunchApplication(double delaySeconds);

  // Menu actions.
  void openPreferences();
  // Both the main and the unauthorized menu offer this action.
  void showAbout();
  void ignoreFrontMostApp(const MenuItem& sender);
  void showViewer();
  void showLogging();
  void toggleRelaunchDelay();
  void synthesizeCapsLockRemap();
  void toggleLogToFile();
  void toggleLogDebugMessages();

  // These getters hand out members held by value, so the references are good as long as the
  // delegate lives.
  StatusItem& statusItem() { return statusItem_; }
  // The const covers the set of pointers, not what they point to: callers can still change the
  // menus and items reached through it.
  const StatusMenus& menus() const { return menus_; }
  AccessibilityAuthorization& accessibilityAuthorization() { return accessibilityAuthorization_; }
  ViewerManager& viewerManager() { return viewerManager_; }
  LaunchOnLogin& launchOnLogin() { return launchOnLogin_; }
  HyperActivation& hyperActivation() { return hyperActivation_; }
  const LoggingDestinations& loggingDestinations() const { return loggingDestinations_; }
  // Null until start-up has run.
  KeyboardPipeline* keyboard() { return keyboard_.get(); }
  ApplicationToggle* applicationToggle() { return applicationToggle_.get(); }
  DeviceListener* deviceListener() { return deviceListener_.get(); }
  VisionManager* visionManager() { return visionManager_.get(); }
  CloudSync* cloudSync() { return cloudSync_.get(); }
  LogWindowController* logWindowController() { return logWindowController_.get(); }
  // Null until first shown.
  PreferencesWindowController* prefsWindowController() { return prefsWindowController_.get(); }
  AboutWindowController* aboutWindowController() { return aboutWindowController_.get(); }
  bool terminateOnHelperPong() const { return terminateOnHelperPong_; }
  std::optional<Date> lastSleepDate() const { return lastSleepDate_; }

 private:
  void start();
  void startTouch();
  void startSeek();
  void startCloudSync();
  void configImported();
  void bookkeepVersion();
  void launchAtLoginAtStart();
  void observeSystem();
  void frontmostAppToggled(bool off);
  void applyKeyRemaps();
  void refreshKeyboardAfterWake();
  void terminateApplication();
  // The launcher refuses a delay that is negative, not finite or above
  // LauncherProtocol::kMaxRelaunchDelay, so a delay handed to it must lie from 0 to 86400 seconds;
  // kDelayedRelaunch, at 5, does.
  void relaunchThroughLauncher(double delaySeconds);
  void relaunchDirectly(double delaySeconds);
  double relaunchDelayOnWake() const;
  std::string launcherPath() const;
  void setFileAndWindowLevel(Logging::Level level);
  Logging::Level chosenLevel() const;

  // A copy of the struct, but its reference fields still name the same borrowed objects. Being
  // first, it is built before the other members and destroyed after them.
  AppServices services_;
  Context& context_;
  Defaults& defaults_;
  Logging& log_;
  Scheduler& mainQueue_;
  StatusItem statusItem_;
  // Holds a reference to statusItem_, so it has to stay below it.
  StatusItemIcon statusItemIcon_;
  HyperActivation hyperActivation_;
  KeyboardEnvironment keyboardEnvironment_;
  StatusMenus menus_;
  AccessibilityAuthorization accessibilityAuthorization_;
  ViewerManager viewerManager_;
  LaunchOnLogin launchOnLogin_;
  LoggingDestinations loggingDestinations_;
  std::unique_ptr<LogWindowController> logWindowController_;
  // This and the environment below come before the window controller, so the controller is
  // destroyed while both still exist.
  PipelineKeyboardControl preferencesKeyboard_;
  PreferencesEnvironment preferencesEnvironment_;
  std::unique_ptr<PreferencesWindowController> prefsWindowController_;
  std::unique_ptr<AboutWindowController> aboutWindowController_;

  // The pointers from here to cloudSync_ are released from the bottom up unless they are reset
  // earlier. Moving one changes which of the others still exist while it is being destroyed.
  std::unique_ptr<OneDrawRecognizer> oneDrawRecognizer_;
  std::unique_ptr<WindowTouchSource> windowTouchSource_;
  std::unique_ptr<KeyboardPipeline> keyboard_;
  std::unique_ptr<ApplicationToggle> applicationToggle_;
  std::unique_ptr<DeviceListener> deviceListener_;
  std::unique_ptr<AccessibilityServices> accessibilityServices_;
  std::unique_ptr<SeekEnvironment> seekEnvironment_;
  std::unique_ptr<VisionManager> visionManager_;
  std::unique_ptr<CloudSync> cloudSync_;

  bool terminateOnHelperPong_ = false;
  std::optional<Date> lastSleepDate_;
  // Declared below the objects above so that the subscriptions are destroyed before them.
  NotificationCenter::Subscription wake_, sleep_, sessionActive_, keyRemapCleared_, pong_,
      frontmostAppToggle_, configImported_;
  // As the last member it is destroyed first: a weak_ptr to it has expired before any other member
  // goes, which lets delayed work find out that the delegate is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quintrel
