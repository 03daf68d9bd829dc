#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimAccessibilityGuideWindowFactory.h"
#include "backends/sim/SimCloudKeyValueStore.h"
#include "backends/sim/SimDisplayCapture.h"
#include "backends/sim/SimEntryBarViews.h"
#include "backends/sim/SimKeyCharacters.h"
#include "backends/sim/SimOverlayWindows.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimTextRecognizer.h"
#include "backends/sim/SimWindowGestureTouches.h"
#include "backends/sim/SimWindowServer.h"
#include "backends/sim/SimDistributedNotifications.h"
#include "backends/sim/SimGlobalShortcuts.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimLogView.h"
#include "backends/sim/SimLoginItemService.h"
#include "backends/sim/SimMachine.h"
#include "backends/sim/SimMachineModel.h"
#include "backends/sim/SimMultitouchFramework.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimPreferencesWindowFactory.h"
#include "backends/sim/SimStatusBar.h"
#include "backends/sim/SimSystemLog.h"
#include "backends/sim/SimTimeline.h"
#include "backends/sim/SimUpdateChecker.h"
#include "backends/sim/SimViewerWindowFactory.h"
#include "backends/sim/SimWorkspace.h"
#include "context/Context.h"

namespace quintrel {

class ConsoleDestination;

// The whole program on the simulated platform in virtual time: a test context, every port
// simulated, and the application delegate assembled from them. launch() runs what the
// platform does when the program starts; then tests drive the world (wake the machine, post
// notifications, open menus) and read what it saw.
class SimApplication {
 public:
  // Settings stored before the program starts.
  explicit SimApplication(std::map<std::string, SettingValue> storedSettings = {});
  ~SimApplication();
  SimApplication(const SimApplication&) = delete;
  SimApplication& operator=(const SimApplication&) = delete;

  // Finishes launching and runs what is due at once. Accessibility is granted unless the
  // test took it away first.
  void launch();
  // Quits as the platform does after a termination request: will-terminate, then nothing.
  void terminate();

  void advance(Duration by) { context.advance(by); }
  void runUntilIdle() { context.runUntilIdle(); }
  double now();

  // Workspace news as the system posts it.
  void sleep();
  void wake();
  void sessionBecameActive();

  // Opens the status item's current menu as a click would (the delegate refreshes it first).
  void openStatusMenu();
  // Chooses the item with that action in the item's current menu; false when there is none.
  bool choose(const std::string& action);

  // How often the preferences and about windows were shown, over every window made.
  int preferencesShown() const;
  int aboutShown() const;

  SimStatusItem* statusItem() const { return statusBar.lastItem(); }
  Menu* currentMenu() const;
  AppDelegate& app() { return *app_; }
  // Log lines as "LEVEL message" once the program has set its logger up.
  const std::vector<std::string>& logLines() const { return logLines_; }

  TestContext context;
  SimMachine machine{context.manualRuntime()};
  SimSystemLog systemLog;
  ScriptedAlertPresenter alerts;
  SimAccessibility accessibility;
  SimAccessibilityGuideWindowFactory guideWindows;
  SimStatusBar statusBar;
  SimWorkspace workspace;
  SimDistributedNotifications distributedNotifications{context.mainQueue()};
  SimLoginItemService loginItems;
  SimUpdateChecker updates{context.defaults().automaticUpdateChecks()};
  SimGlobalShortcuts shortcuts;
  SimPreferencesWindowFactory preferenceWindows;
  SimLogView logView;
  SimViewerWindowFactory viewerWindows;
  SimMultitouchFramework multitouch;
  SimMachineModel machineModel;
  SimHapticFeedback haptics;
  SimPointerEvents pointer;
  SimWindowGestureTouches gestureTouches;
  SimScreens screens;
  SimDisplayCapture displays;
  SimTextRecognizer recognizer;
  SimWindowServer windowServer;
  SimKeyCharacters keyCharacters;
  SimOverlayWindows overlayWindows;
  SimEntryBarViews entryBar;
  SimCloudKeyValueStore cloudStore;
  // What the program did, in order, as the world saw it.
  SimTimeline timeline{context.clock()};

 private:
  std::filesystem::path applicationSupport_;
  SimTimeline::EventTaps timelineTaps_{timeline, machine.eventTaps()};
  SimTimeline::Hid timelineHid_{timeline, machine.hid()};
  SimTimeline::Keyboards timelineKeyboards_{timeline, machine.keyboardServices()};
  SimTimeline::Multitouch timelineMultitouch_{timeline, multitouch};
  SimTimeline::Log timelineLog_{timeline, logView};
  std::unique_ptr<AppDelegate> app_;
  std::vector<std::string> logLines_;
};

}  // namespace quintrel
