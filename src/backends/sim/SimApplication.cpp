/*
 * Assembles an application delegate over simulated ports, starts and stops it, and turns test
 * actions into workspace notifications or menu activations. The constructor creates a support
 * folder and fills the workspace's application list before it builds the delegate. launch() then
 * starts the delegate and redirects its console log into logLines_. The destructor takes these
 * pieces down in an order that keeps the log callback valid.
 */
#include "backends/sim/SimApplication.h"

#include <cstdlib>
#include <system_error>

#include "logging/ConsoleDestination.h"

namespace quintrel {

namespace {

std::filesystem::path makeTemporaryFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "quintrel-app-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. On
  // failure the shared temporary directory stands in, and the destructor must recognise it.
  if (::mkdtemp(pattern.data()) == nullptr) return std::filesystem::temp_directory_path();
  return pattern;
}

}  // namespace

SimApplication::SimApplication(std::map<std::string, SettingValue> storedSettings)
    : context(std::move(storedSettings)), applicationSupport_(makeTemporaryFolder()) {
  // Set before the delegate is built, so the program's own process is already listed if the
  // delegate looks at the workspace.
  workspace.setApplications({RunningApplication{machine.application().processId(),
                                                context.bundle().identifier, "Quintrel", false}});
  app_ = std::make_unique<AppDelegate>(AppServices{
      context,
      systemLog,
      alerts,
      machine.application(),
      machine.commands(),
      timelineTaps_,
      machine.poster(),
      timelineHid_,
      machine.capsLock(),
      timelineKeyboards_,
      machine.inputSource(),
      accessibility,
      guideWindows,
      statusBar,
      workspace,
      distributedNotifications,
      loginItems,
      updates,
      shortcuts,
      preferenceWindows,
      timelineLog_,
      viewerWindows,
      timelineMultitouch_,
      machineModel,
      haptics,
      pointer,
      gestureTouches,
      screens,
      displays,
      recognizer,
      windowServer,
      keyCharacters,
      overlayWindows,
      entryBar.views(),
      cloudStore,
      applicationSupport_,
  });
}

SimApplication::~SimApplication() {
  // logLines_ is declared after app_ and would be destroyed before it. Resetting here lets the
  // delegate still log while it is torn down.
  app_.reset();
  // The console callback captures this, so it must not stay registered once the object is gone.
  context.logging().removeAllDestinations();
  std::error_code ignored;
  // When mkdtemp failed, this path is the system's shared temporary directory, which must not be
  // deleted.
  if (applicationSupport_ != std::filesystem::temp_directory_path()) {
    std::filesystem::remove_all(applicationSupport_, ignored);
  }
}

void SimApplication::launch() {
  app_->applicationDidFinishLaunching();
  if (auto console = app_->loggingDestinations().console) {
    console->format = "$L $M";
    console->asynchronously = false;
    console->useNSLog = false;
    console->useMacConsole = false;
    // Installed after applicationDidFinishLaunching returns, so lines the console wrote before
    // that are not collected.
    console->standardOutput = [this](std::string_view line) { logLines_.emplace_back(line); };
  }
  runUntilIdle();
}

void SimApplication::terminate() {
  app_->applicationWillTerminate();
  runUntilIdle();
}

double SimApplication::now() {
  // Virtual time in seconds: an uptime of 1500 milliseconds gives 1.5.
  return static_cast<double>(context.clock().uptimeMilliseconds()) / 1000.0;
}

void SimApplication::sleep() { workspace.notifications().post(Workspace::kWillSleep); }
void SimApplication::wake() { workspace.notifications().post(Workspace::kDidWake); }
void SimApplication::sessionBecameActive() {
  workspace.notifications().post(Workspace::kSessionDidBecomeActive);
}

int SimApplication::preferencesShown() const {
  int shown = 0;
  for (const SimPreferencesWindow* window : preferenceWindows.preferencesWindows) {
    shown += window->showCount;
  }
  return shown;
}

int SimApplication::aboutShown() const {
  int shown = 0;
  for (const SimAboutWindow* window : preferenceWindows.aboutWindows) shown += window->showCount;
  return shown;
}

Menu* SimApplication::currentMenu() const {
  SimStatusItem* item = statusItem();
  return item ? item->menu() : nullptr;
}

void SimApplication::openStatusMenu() {
  if (Menu* menu = currentMenu()) menu->willOpen();
}

// Does not call willOpen, so a test that needs a refreshed menu calls openStatusMenu first.
bool SimApplication::choose(const std::string& action) {
  Menu* menu = currentMenu();
  if (!menu) return false;
  auto item = menu->itemWithAction(action);
  if (!item) return false;
  item->activate();
  return true;
}

}  // namespace quintrel
