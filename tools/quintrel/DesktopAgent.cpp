#include "DesktopAgent.h"

#include <utility>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSettings>
#include <QUrl>

#include "app/LauncherProtocol.h"
#include "backends/linux/UdevInputDeviceMonitor.h"
#include "backends/qt/QtRuntime.h"
#include "base/XdgPaths.h"
#include "preferences/PreferencesWindowController.h"
#include "seek/VisionManager.h"
#include "settings/JsonSettingsStore.h"

namespace quintrel {

// Empty InputDevices mean the system's own devices, with a udev monitor made later in
// takeInputDevices.
DesktopAgent::DesktopAgent() : DesktopAgent(InputDevices{}) {}

// Many initialisers use other members, such as context_, application_ and inputSetup_. Members are
// built in the order the class declares them, not in the order written here, so moving a
// declaration can make one read another too early.
DesktopAgent::DesktopAgent(InputDevices devices)
    : context_(Context::forProgram(std::make_unique<QtRuntime>())),
      application_([] {
        QDesktopServices::openUrl(QUrl::fromLocalFile("/usr/share/doc/quintrel/README.md"));
      }),
      inputSetup_(std::move(devices)),
      inputDevices_(inputSetup_.io ? *inputSetup_.io : systemDeviceIo_, context_->mainQueue(),
                    context_->logging(), systemLog_),
      layoutDefaults_(context_->mainQueue(), layoutWatcher_, context_->logging()),
      distributedNotifications_(context_->mainQueue()),
      loginItems_(XdgPaths::configHome() / "autostart",
                  std::filesystem::path(application_.bundlePath()).parent_path(),
                  context_->bundle().identifier),
      updates_(context_->defaults().automaticUpdateChecks(), alerts_, context_->logging(),
               context_->bundle().shortVersion.value_or("0"),
               QSettings().value(QStringLiteral("updates/feedURL")).toString().toStdString()),
      cloudStore_([this](const std::string& line) { context_->logging().error(line); }) {
  cloudStore_.setFolder(QSettings().value(QStringLiteral("sync/folder")).toString().toStdString());
  openSeekPorts();
  LinuxKeyboardMachine& keyboards = inputDevices_.machine();
  poster_ = std::make_unique<SplitEventPoster>(
      keyboards.poster(), x11_ ? x11_->poster() : static_cast<EventPoster&>(mouseStandIn_));
  workspace_.setApplications({RunningApplication{application_.processId(),
                                                 context_->bundle().identifier, "Quintrel",
                                                 false}});
  // Values are matched to the fields of AppServices by position, so a new service has to be
  // inserted at the place where the struct declares it.
  app_ = std::make_unique<AppDelegate>(AppServices{
      *context_,
      systemLog_,
      alerts_,
      application_,
      commands_,
      keyboards.eventTaps(),
      *poster_,
      keyboards.hid(),
      keyboards.capsLock(),
      keyboards.keyboardServices(),
      x11_ ? x11_->inputSource() : static_cast<KeyboardInputSource&>(layoutDefaults_),
      atspi_ ? static_cast<Accessibility&>(*atspi_) : accessibility_,
      guideWindows_,
      statusBar_,
      x11_ ? x11_->workspace() : static_cast<Workspace&>(workspace_),
      distributedNotifications_,
      loginItems_,
      updates_,
      x11_ ? static_cast<GlobalShortcuts&>(x11_->shortcuts()) : shortcuts_,
      preferenceWindows_,
      logView_,
      viewerWindows_,
      inputDevices_.touchpads(),
      machineModel_,
      haptics_,
      x11_ ? x11_->pointer() : static_cast<PointerEvents&>(pointer_),
      gestureTouches_,
      x11_ ? x11_->screens() : static_cast<Screens&>(screens_),
      x11_ ? x11_->capture() : static_cast<DisplayCapture&>(displays_),
      tesseract_ ? static_cast<TextRecognizer&>(*tesseract_) : recognizer_,
      x11_ ? x11_->windowServer() : static_cast<WindowServer&>(windowServer_),
      keyCharacters_,
      overlayWindows_,
      entryBar_.views(),
      cloudStore_,
      XdgPaths::dataHome() / "Quintrel",
      (std::filesystem::path(application_.bundlePath()).parent_path() / "quintrel-launcher")
          .string(),
  });
  deviceAccessGuide_ = std::make_unique<DeviceAccessGuide>(guideWindows_, application_);
  // Asks for the controller at each lookup instead of keeping a pointer to it.
  preferenceWindows_.setControllerLookup([this] { return app_->prefsWindowController(); });
  // Shortcuts can be grabbed only on X11. Later recordings arrive through the callback; the toggle
  // shortcut recorded in an earlier run is grabbed here at once.
  if (x11_) {
    preferenceWindows_.setShortcutRecorded(
        [this](const std::string& name, const std::string& keys) { grabShortcut(name, keys); });
    grabShortcut(VisionManager::kToggleShortcut,
                 QtShortcutSlot::recordedKeys(VisionManager::kToggleShortcut));
  }
  // Only a store kept in a JSON document has a file to watch; with another kind settingsSync_
  // stays empty.
  if (auto* document = dynamic_cast<JsonSettingsStore*>(&context_->settingsStore())) {
    settingsSync_ = std::make_unique<SettingsFileSync>(settingsWatcher_, document->path(),
                                                       *document, context_->defaults(),
                                                       context_->mainQueue(),
                                                       [this] { app_->settingsChangedElsewhere(); });
  }
}

void DesktopAgent::openSeekPorts() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  std::string error;
  x11_ = X11SeekPorts::open(context_->runtime(), error);
  if (!x11_) {
    report(true, "Seek works on stand-ins for the screen: " + error);
    return;
  }
  tesseract_ = std::make_shared<TesseractTextRecognizer>();
  if (const auto problem = tesseract_->warmUp(1)) {
    report(true, "Seek recognises no text: " + *problem);
    tesseract_.reset();
  } else {
    // An engine for every reader of the global queue, loaded off the main thread (about 0.1 s
    // each), so the first seek reads its strips at once instead of loading engines meanwhile.
    Runtime& runtime = context_->runtime();
    runtime.globalQueue().async(
        [recognizer = tesseract_, readers = runtime.globalQueueWidth()] { recognizer->warmUp(readers); });
  }
  if (auto bus = AtspiBus::connect({}, error)) {
    atspi_ = std::make_unique<AtspiAccessibility>(std::move(bus));
  } else {
    report(true, "Seek reads no accessibility text: " + error);
  }
}

// Gives a global shortcut the keys recorded for it; a recording the X server cannot grab is
// logged and leaves the shortcut without keys.
void DesktopAgent::grabShortcut(const std::string& name, const std::string& keys) {
  std::string error;
  std::optional<X11KeyCombination> combination;
  // Empty keys leave the combination unset, and setKeys is still called with it; when that
  // succeeds, nothing is logged.
  if (!keys.empty()) {
    combination = X11KeyCombination::parse(keys, error);
    if (!combination) {
      report(true, "Shortcut " + name + ": " + error);
      return;
    }
  }
  if (!x11_->shortcuts().setKeys(name, combination, error)) {
    report(true, "Shortcut " + name + ": " + error);
  } else if (combination) {
    report(false, "Shortcut " + name + ": " + keys);
  }
}

// The log has its destinations only once the application has launched: what the agent finds
// while it is being put together waits until then.
void DesktopAgent::report(bool warning, const std::string& line) {
  if (!launched_) {
    startReports_.emplace_back(warning, line);
  } else if (warning) {
    context_->logging().warning(line);
  } else {
    context_->logging().info(line);
  }
}

// Anything reported while the application is still launching is queued too, because launched_ is
// set only afterwards.
void DesktopAgent::launch() {
  app_->applicationDidFinishLaunching();
  launched_ = true;
  // launched_ has to be true by now, or report would queue the lines again. The exchange empties
  // the member first, so the loop walks a list that nothing else touches.
  for (const auto& [warning, line] : std::exchange(startReports_, {})) report(warning, line);
  distributedNotifications_.post(LauncherProtocol::kTerminateLauncher,
                                 context_->bundle().identifier);
}

// Prefers the monitor handed in with the setup; otherwise it makes a udev monitor, owned by
// udevMonitor_, with monitor_ merely pointing at it. If that fails, the program runs on without
// remapping.
void DesktopAgent::takeInputDevices() {
  monitor_ = inputSetup_.monitor;
  if (!monitor_) {
    std::string error;
    udevMonitor_ = UdevInputDeviceMonitor::create(error);
    if (!udevMonitor_) {
      context_->logging().warning("Keyboards and touchpads are not remapped: input devices "
                                  "cannot be listed (" + error + ")");
      return;
    }
    monitor_ = udevMonitor_.get();
  }
  // The held keys of the emergency chord let go of every keyboard, as in quintrel-input.
  inputDevices_.setEmergencyExit([] {
    // Queued, so quitting happens in the main event loop and not inside the callback, whichever
    // thread that runs on.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  });
  inputDevices_.setMainQueueServed(true);
  // Returns the outcome through two callbacks: one explains what access is missing, the other
  // starts the devices once it is there.
  inputDevices_.waitForAccess(
      *monitor_, inputSetup_.uinputPath,
      [this](const InputDeviceAccess::Report& report) { inputAccessMissing(report); },
      [this] { startInputDevices(); });
}

// One clear line, and the guide when there are devices to grant access to: a machine with no
// input device at all (a container, a virtual desktop) has nothing to remap.
void DesktopAgent::inputAccessMissing(const InputDeviceAccess::Report& report) {
  context_->logging().error("Keyboards are not remapped until access is granted: " +
                            report.explanation);
  if (!monitor_->nodes().empty()) deviceAccessGuide_->show(report.explanation);
}

void DesktopAgent::startInputDevices() {
  // Access has been granted, so the guide has no more use, even if the steps below fail.
  deviceAccessGuide_->close();
  std::string error;
  // The devices are started only after open has succeeded; on failure the reason is logged and
  // start is never reached.
  if (!inputDevices_.open(context_->defaults().usePrivateFramework().value(), error)) {
    context_->logging().error("Keyboards are not remapped: the virtual keyboard cannot be made (" +
                              error + ")");
    return;
  }
  inputDevices_.start();
  // Counted after the start. Only a count of one takes the singular, so none reads "0 keyboards".
  const auto keyboards = inputDevices_.machine().keyboardPaths().size();
  context_->logging().info("Remapping " + std::to_string(keyboards) +
                           (keyboards == 1 ? " keyboard" : " keyboards"));
}

// The application is told first, while the input devices are still running; then they are stopped.
void DesktopAgent::terminate() {
  app_->applicationWillTerminate();
  inputDevices_.setMainQueueServed(false);
  inputDevices_.stop();
}

DesktopAgent::~DesktopAgent() {
  // The reading thread goes before the pipeline it feeds.
  inputDevices_.setMainQueueServed(false);
  // Repeats what terminate does, so the devices are also stopped when the agent is destroyed
  // without it.
  inputDevices_.stop();
  deviceAccessGuide_.reset();
  app_.reset();
  // Comes after app_ is gone, so lines logged during its destruction are still written. The
  // destinations are then removed while the agent's other members still exist.
  context_->logging().flush();
  context_->logging().removeAllDestinations();
}

}  // namespace quintrel
