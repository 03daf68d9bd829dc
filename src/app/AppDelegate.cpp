/*
 * Ties the program together from launch to quit. Launching sets up logging, version bookkeeping
 * and login start, then asks for the accessibility permission; start() runs only once that is
 * granted and builds the keyboard pipeline first, because touch and seek borrow references to its
 * parts. System notes and menu actions can arrive before start(), so a null keyboard_ or
 * applicationToggle_ means "not started yet" and the handlers test for it. Work queued for later
 * carries a weak copy of alive_ and does nothing once the object is gone.
 */
#include "app/AppDelegate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "accessibility/AccessibilityServices.h"
#include "app/LauncherProtocol.h"
#include "context/Context.h"
#include "keyboard/KeyboardPipeline.h"
#include "logging/FileDestination.h"
#include "logging/LogWindowController.h"
#include "logging/WindowDestination.h"
#include "ports/AlertPresenter.h"
#include "ports/ApplicationHost.h"
#include "ports/CommandRunner.h"
#include "ports/DistributedNotifications.h"
#include "ports/GlobalShortcuts.h"
#include "ports/LoginItemService.h"
#include "ports/SystemLog.h"
#include "ports/UpdateChecker.h"
#include "preferences/AboutWindowController.h"
#include "preferences/PreferencesWindowController.h"
#include "ports/Workspace.h"
#include "seek/ApplicationToggle.h"
#include "seek/SeekEnvironment.h"
#include "seek/VisionManager.h"
#include "settings/CloudSync.h"
#include "touch/DeviceListener.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchServices.h"
#include "touch/WindowTouchSource.h"

namespace quintrel {

namespace {

// Build numbers up to this one started at login through the launcher's login item, which
// systems from version 13 replace by the application's own registration.
constexpr std::int64_t kLastLauncherLoginBuild = 13;
constexpr int kMainAppServiceVersion = 13;
// With one-swipe-from-top on, a first run starts with this gesture set.
constexpr std::int64_t kFirstRunGestures = 16;

// The whole text as a decimal integer; none for anything else.
std::optional<std::int64_t> parseBuildNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // All three tests are needed for "the whole text": "14" gives 14, while "14b" parses as 14 but
  // leaves ptr before end and so gives none. A number too large for 64 bits sets error and also
  // gives none.
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// Builds only what must exist before the permission is granted. The preferences environment
// receives preferencesKeyboard_ rather than the pipeline itself, so the preferences window can be
// opened while there is no pipeline; start() attaches the real one later.
AppDelegate::AppDelegate(AppServices services)
    : services_(services),
      context_(services.context),
      defaults_(context_.defaults()),
      log_(context_.logging()),
      mainQueue_(context_.mainQueue()),
      statusItem_(services.statusBar, defaults_, mainQueue_),
      statusItemIcon_(statusItem_),
      hyperActivation_(context_.keyState(), defaults_, statusItemIcon_, mainQueue_),
      keyboardEnvironment_{context_.runtime(),      defaults_,
                           context_.keyState(),     context_.hyperFlags(),
                           hyperActivation_,        log_,
                           services.systemLog,      services.alerts,
                           services.application,    services.commands,
                           services.eventTaps,      services.poster,
                           services.hid,            services.capsLock,
                           services.keyboardServices, services.inputSource},
      menus_(StatusMenus::build(
          [this](const std::string& action, MenuItem& sender) { perform(action, sender); })),
      accessibilityAuthorization_(services.accessibility, services.guideWindows,
                                  services.application, services.workspace, mainQueue_),
      viewerManager_(services.viewerWindows, services.systemLog),
      launchOnLogin_(services.loginItems, services.application, services.systemLog, mainQueue_,
                     LauncherProtocol::kLauncherIdentifier),
      preferencesEnvironment_{defaults_,           context_.hyperFlags(), context_.notifications(),
                              log_,                services.alerts,       preferencesKeyboard_,
                              *this,               services.updates,      context_.bundle()} {}

AppDelegate::~AppDelegate() {
  // The pipeline and the listeners reach the windows and ports; let them go first. Seek
  // reaches the pipeline, so it goes before it.
  cloudSync_.reset();
  visionManager_.reset();
  // The preferences hold a plain pointer to the pipeline, so it is taken back before the pipeline
  // is destroyed.
  preferencesKeyboard_.attach(nullptr);
  // Its touch services keep a pointer to the pipeline's keyboard HID and call it through a lambda,
  // so the listener has to go before keyboard_.
  deviceListener_.reset();
  keyboard_.reset();
  // The pipeline was given a plain pointer to this source, which is why the source outlives it
  // here.
  windowTouchSource_.reset();
  applicationToggle_.reset();
  // The status item was handed a plain pointer to a menu that menus_ owns.
  statusItem_.setMenu(nullptr);
}

// ---- Launch ----------------------------------------------------------------------------

void AppDelegate::applicationDidFinishLaunching() {
  menus_.mainStatusMenu->delegate = this;
  menus_.mainStatusMenu->autoenablesItems = false;
  menus_.viewerMenu->delegate = this;
  menus_.unauthorizedMenu->delegate = this;
  statusItem_.refresh();

  // Done before the steps below so that what they log has a destination to reach.
  loggingDestinations_ = LoggingSetup::setUpApplication(
      log_, services_.systemLog, context_.bundle(), defaults_.logToFile().isOn(), chosenLevel(),
      services_.applicationSupport);

  bookkeepVersion();
  launchAtLoginAtStart();

  // The callback comes from a later poll and not from inside this call, so the unauthorized menu
  // set below is in place first and the callback then replaces it with the main one.
  const bool authorized = accessibilityAuthorization_.checkAuthorization([this] {
    openPreferences();
    statusItem_.setMenu(menus_.mainStatusMenu.get());
    start();
  });
  if (authorized) {
    start();
    statusItem_.setMenu(menus_.mainStatusMenu.get());
  } else {
    statusItem_.setMenu(menus_.unauthorizedMenu.get());
  }

  // Observed with or without the permission; the handlers therefore have to cope with a wake or a
  // remap note before start() has run.
  observeSystem();
  services_.updates.setAutomaticallyChecksForUpdates(defaults_.automaticUpdateChecks().value());
}

// Compares the build stored by the previous launch with what this system needs, then stores the
// current one. A missing text and one that is not a plain number both count as a first run. With
// "13" stored on system 13 the launcher's login item is switched off; with "14" nothing is
// changed.
void AppDelegate::bookkeepVersion() {
  const std::optional<std::string> last = defaults_.lastVersion().value();
  const std::optional<std::int64_t> build = last ? parseBuildNumber(*last) : std::nullopt;
  if (build) {
    if (*build <= kLastLauncherLoginBuild &&
        services_.application.systemMajorVersion() >= kMainAppServiceVersion) {
      services_.loginItems.setLoginItemEnabled(LauncherProtocol::kLauncherIdentifier, false);
    }
  } else if (defaults_.oneSwipeFromTop().isOn()) {
    // First run: the one-swipe choice carries over into the gesture set.
    defaults_.gestures().set(kFirstRunGestures);
  }
  // Must stay the last step, since the branches above read the value of the previous launch.
  defaults_.lastVersion().set(context_.bundle().version);
}

void AppDelegate::launchAtLoginAtStart() {
  const bool wanted = defaults_.launchOnLogin().value();
  if (services_.application.systemMajorVersion() >= kMainAppServiceVersion) {
    // On these systems the registration is only ever added here: a setting that is off leaves an
    // existing registration alone, and one already in place is not made again.
    if (wanted && !services_.loginItems.isMainAppEnabled()) launchOnLogin_.setEnabled(true);
    return;
  }
  // Older systems get the setting written both ways at every launch. A launcher that is still
  // running has then done its work and is told to end.
  launchOnLogin_.setEnabled(wanted);
  for (const RunningApplication& app : services_.workspace.runningApplications()) {
    if (app.bundleIdentifier == LauncherProtocol::kLauncherIdentifier) {
      services_.distributedNotifications.post(LauncherProtocol::kTerminateLauncher,
                                              context_.bundle().identifier);
      break;
    }
  }
}

void AppDelegate::observeSystem() {
  NotificationCenter& workspace = services_.workspace.notifications();
  wake_ = workspace.subscribe(Workspace::kDidWake, [this](auto&) { receiveWakeNote(); });
  sleep_ = workspace.subscribe(Workspace::kWillSleep, [this](auto&) { receiveSleepNote(); });
  sessionActive_ = workspace.subscribe(Workspace::kSessionDidBecomeActive,
                                       [this](auto&) { receiveSessionActiveNote(); });
  keyRemapCleared_ = services_.distributedNotifications.observe(
      LauncherProtocol::kKeyRemapCleared, std::nullopt,
      [this](const std::optional<std::string>& sender) {
        // Our own announcement on quit comes back to us; only another program's counts.
        if (!sender || *sender == context_.bundle().identifier) return;
        log_.info("Key remap cleared. Reloading key remapping");
        applyKeyRemaps();
      });
}

// ---- Start -----------------------------------------------------------------------------

void AppDelegate::start() {
  // The pipeline doubles as the mark that starting has happened, so a second call leaves the
  // running parts untouched instead of replacing objects that others point to.
  if (keyboard_) return;
  if (defaults_.launchLoggerOnStart().value()) showLogging();

  Scheduler* sharedQueue = defaults_.unified().isOn() ? &context_.runtime().globalQueue() : nullptr;
  // One slide recogniser serves both touch sources: the multitouch devices, and the window
  // system's gesture events that the event tap hands over when the devices are not read.
  oneDrawRecognizer_ = std::make_unique<OneDrawRecognizer>(
      OneDrawServices{defaults_, context_.keyState(), services_.poster, statusItemIcon_,
                      mainQueue_, services_.haptics, services_.pointer},
      defaults_.usePrivateFramework().value());
  // Has to exist before the pipeline, which takes a plain pointer to it, and after the recogniser,
  // to which it keeps a reference.
  windowTouchSource_ = std::make_unique<WindowTouchSource>(
      defaults_, *oneDrawRecognizer_, mainQueue_, &viewerManager_, &services_.windowGestureTouches);
  // The HID listener and the event tap are built together by the pipeline, the
  // per-application toggle right after them; none of the three acts before the remapping.
  keyboard_ = std::make_unique<KeyboardPipeline>(keyboardEnvironment_, windowTouchSource_.get(),
                                                 sharedQueue);
  preferencesKeyboard_.attach(keyboard_.get());
  applicationToggle_ = std::make_unique<ApplicationToggle>(context_.runtime(),
                                                           services_.workspace, defaults_, log_);
  // Touch waits for the pipeline's own start callback because it reads the keyboard HID. That
  // callback may arrive after this object is destroyed, when this would dangle; the weak pointer
  // has expired by then and the call is skipped.
  std::weak_ptr<int> alive = alive_;
  keyboard_->start([this, alive] {
    if (!alive.expired()) startTouch();
  });

  if (defaults_.launchViewerOnStart().value()) viewerManager_.setViewerActive(true);

  frontmostAppToggle_ = context_.notifications().subscribe(
      ApplicationToggle::kNotification, [this](const Notification& note) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a note
        // that carries no bool is ignored.
        if (const bool* off = std::any_cast<bool>(&note.object)) frontmostAppToggled(*off);
      });

  // Seek dereferences keyboard_ and applicationToggle_ while building its environment, so both
  // must have been created above.
  startSeek();
  startCloudSync();
  // Set last because cloud sync asks for this flag through the function it was given; until here
  // the answer is that startup is still going on.
  context_.startupComplete() = true;
}

void AppDelegate::startSeek() {
  accessibilityServices_ = std::make_unique<AccessibilityServices>(
      services_.accessibility, services_.windowServer, services_.workspace, context_.clock());
  // The environment is mostly references, so it is a member and not a local: the vision manager is
  // built on it and may use it for as long as it lives.
  seekEnvironment_ = std::make_unique<SeekEnvironment>(SeekEnvironment{
      context_.runtime(), defaults_, log_, services_.screens, services_.displays,
      services_.recognizer, *accessibilityServices_, services_.poster, services_.pointer,
      services_.shortcuts, services_.keyCharacters, services_.overlayWindows,
      services_.entryBarViews, keyboard_->keyboardHID(), keyboard_->keyRemap(),
      *applicationToggle_});
  visionManager_ = std::make_unique<VisionManager>(*seekEnvironment_);
}

void AppDelegate::startCloudSync() {
  cloudSync_ = std::make_unique<CloudSync>(defaults_, context_.runtime(), services_.cloudStore,
                                           services_.alerts, log_, context_.bundle(),
                                           [this] { return context_.startupComplete().load(); });
  cloudSync_->attach();
  // An import changes the settings without announcing each one; bring the keyboard, the
  // event mask and the status item up to date at once.
  configImported_ = context_.notifications().subscribe(
      std::string(CloudSync::kConfigImported), [this](const Notification&) { configImported(); });
}

void AppDelegate::configImported() {
  applyKeyRemaps();
  context_.notifications().post("presetsUpdated");
  context_.notifications().post("updateEventMask");
  statusItem_.refresh();
}

void AppDelegate::startTouch() {
  // A listener that exists is kept, so a repeated call does not open the devices twice. With the
  // private framework off none is made, and slides can then come only through the window touch
  // source.
  if (!defaults_.usePrivateFramework().value() || deviceListener_) return;
  // Captured as a plain pointer; this holds because the destructor removes the listener before the
  // pipeline that owns the HID.
  KeyboardHID* hid = &keyboard_->keyboardHID();
  TouchServices touch{context_.runtime(), defaults_,          services_.systemLog,
                      services_.multitouch, services_.hid,     *oneDrawRecognizer_,
                      &viewerManager_,     [hid] { return hid->disabled(); }};
  deviceListener_ = std::make_unique<DeviceListener>(touch, services_.machineModel);
}

void AppDelegate::frontmostAppToggled(bool off) {
  // The pipeline itself clears or restores the mapping and releases the held keys.
  services_.shortcuts.setEnabled(!off);
}

void AppDelegate::applyKeyRemaps() {
  // Imports, opened menus and another program's note can all lead here before start(), when there
  // is no mapping to apply yet.
  if (keyboard_) keyboard_->keyRemap().applyKeyRemaps();
}

// ---- Sleep, wake, session ----------------------------------------------------------------

void AppDelegate::receiveSleepNote() { lastSleepDate_ = context_.clock().now(); }

void AppDelegate::receiveWakeNote() {
  if (applicationToggle_) applicationToggle_->refreshFrontApp();
  // This call can return with the program still running, since the launcher route waits for an
  // answer and may fail to start. The refresh below is therefore scheduled all the same.
  if (defaults_.autoRestartOnWake().isOn()) relaunchApplication(relaunchDelayOnWake());

  std::int64_t delay = defaults_.wakeKeyboardDelay().value();
  // A negative delay switches the refresh after wake off altogether; zero still refreshes, on the
  // next turn of the main queue.
  if (delay < 0) return;
  // The extra delay needs a recorded sleep note. A wake without one uses the plain setting, as
  // does a sleep of exactly kLongSleep seconds.
  if (lastSleepDate_ && context_.clock().now().secondsSinceReferenceDate -
                                lastSleepDate_->secondsSinceReferenceDate >
                            kLongSleep) {
    delay += static_cast<std::int64_t>(kLongSleepExtraDelay);
  }
  std::weak_ptr<int> alive = alive_;
  mainQueue_.asyncAfter(Duration(static_cast<double>(delay)), [this, alive] {
    if (!alive.expired()) refreshKeyboardAfterWake();
  });
}

void AppDelegate::refreshKeyboardAfterWake() {
  // The wake may have come while the permission was still missing, and the delay alone does not
  // guarantee that start() has run since.
  if (!keyboard_) return;
  keyboard_->keyRemap().applyKeyRemaps();
  if (defaults_.restartKeyListenOnWake().isNotOff()) {
    log_.debug("Refresh listener");
    keyboard_->keyboardHID().refreshListening(true);
  }
}

void AppDelegate::receiveSessionActiveNote() {
  if (!defaults_.autoRestartOnSessionActive().isNotOff()) return;
  services_.systemLog.log(SystemLogLevel::info, "com-vantorel-Quintrel sessionActive");
  relaunchApplication(relaunchDelayOnWake());
}

// A setting of zero or less stands for the shortest wait used here: 0 gives 1 second, 5 gives 5.
// Callers thus never pass on a negative delay.
double AppDelegate::relaunchDelayOnWake() const {
  const double delay = defaults_.restartOnWakeDelay().value();
  return delay > 0 ? delay : 1.0;
}

// ---- Relaunch and termination ------------------------------------------------------------

void AppDelegate::relaunchApplication(double delaySeconds) {
  // The finite test comes first because not-a-number fails both comparisons and would slip
  // through. Zero and the maximum itself are accepted; -1 is logged and becomes 1.
  if (!std::isfinite(delaySeconds) || delaySeconds < 0 ||
      delaySeconds > LauncherProtocol::kMaxRelaunchDelay) {
    log_.error("Relaunch delay " + decimal(delaySeconds) + " is not a number of seconds from 0 to " +
               decimal(LauncherProtocol::kMaxRelaunchDelay) + "; relaunching after 1 s");
    delaySeconds = 1;
  }
  // Only an explicit choice against the helper takes the direct route; every other value of the
  // setting goes through the launcher.
  if (defaults_.helperRelaunch().value() == OptionalBool::userDisabled) {
    relaunchDirectly(delaySeconds);
  } else {
    relaunchThroughLauncher(delaySeconds);
  }
}

void AppDelegate::relaunchDirectly(double delaySeconds) {
  // The relaunch has to be arranged while this process is still alive, so it precedes the
  // termination.
  services_.application.relaunchWhenEnded(delaySeconds);
  terminateApplication();
}

// Hands the restart to a helper process: end any launcher already running, listen for the answer,
// then start a new one. This program ends only when that answer arrives in receivePong(), so a
// launcher that never reports leaves it running.
void AppDelegate::relaunchThroughLauncher(double delaySeconds) {
  const std::string& identifier = context_.bundle().identifier;
  services_.distributedNotifications.post(LauncherProtocol::kTerminateLauncher, identifier);
  // The delay travels as whole seconds with the fraction cut off, so 2.7 is sent as "2".
  const std::vector<std::string> arguments{
      LauncherProtocol::kRelaunchArgument,
      std::to_string(static_cast<std::int64_t>(delaySeconds))};
  // Observed before the launcher is started, as a quick answer could otherwise be missed.
  pong_ = services_.distributedNotifications.observe(
      LauncherProtocol::kPong, identifier,
      [this](const std::optional<std::string>&) { receivePong(); });
  services_.systemLog.log(SystemLogLevel::info, "com-vantorel-Quintrel Launching Quintrel launcher");
  terminateOnHelperPong_ = true;
  const std::string path = launcherPath();
  // A negative result means the launcher did not start. The flag is then cleared so that a stray
  // answer cannot end a program nobody would bring back.
  if (services_.commands.run(path, arguments, false) < 0) {
    services_.systemLog.log(
        SystemLogLevel::error,
        "com-vantorel-Quintrel Unable to open helper app for relaunch: could not start " + path);
    terminateOnHelperPong_ = false;
  }
}

std::string AppDelegate::launcherPath() const {
  // A path supplied with the services takes precedence; only an empty one falls back to the
  // launcher's place inside the bundle.
  if (!services_.launcherPath.empty()) return services_.launcherPath;
  return services_.application.bundlePath() + "/" + LauncherProtocol::kLauncherLocation;
}

void AppDelegate::receivePong() {
  // Answers count only while a relaunch is under way; without the flag the note is dropped.
  if (!terminateOnHelperPong_) return;
  services_.systemLog.log(SystemLogLevel::info,
                          "com-vantorel-Quintrel Received terminate message from helper");
  terminateApplication();
}

void AppDelegate::terminateApplication() {
  // Waiting with sync() on the main queue from the main queue itself would deadlock, so the call
  // is made directly there. From elsewhere it blocks until terminate() returns.
  if (mainQueue_.isCurrent()) {
    services_.application.terminate();
  } else {
    mainQueue_.sync([this] { services_.application.terminate(); });
  }
}

void AppDelegate::applicationWillTerminate() {
  // Without the program the keyboard must type as its keys say.
  if (keyboard_) keyboard_->hidRemap().clearMapping();
  // Announced after the clearing: a program that answers by applying its own remapping, as
  // observeSystem() does, would otherwise have it wiped again.
  services_.distributedNotifications.post(LauncherProtocol::kKeyRemapCleared,
                                          context_.bundle().identifier);
}

bool AppDelegate::applicationShouldHandleReopen() {
  if (defaults_.relaunchOpensMenu().value()) {
    statusItem_.openMenu();
  } else {
    openPreferences();
  }
  return true;
}

// ---- Menus -------------------------------------------------------------------------------

void AppDelegate::menuWillOpen(Menu& menu) {
  // The viewer menu only needs its ticks brought in line with the settings. The other menus fall
  // through to the ignore item and the remapping, and that includes the unauthorized one, where
  // applicationToggle_ is still null.
  if (menu.identifier == StatusMenus::kViewerMenuIdentifier) {
    menus_.launchViewerOnStartItem->on = defaults_.launchViewerOnStart().value();
    menus_.launchLoggerOnStartItem->on = defaults_.launchLoggerOnStart().value();
    menus_.delayRelaunchItem->on = defaults_.restartOnWakeDelay().value() > 0;
    menus_.synthesizeRemapItem->on = defaults_.listenerRemap().isOn();
    menus_.logDebugItem->on = defaults_.logDebug().isOn();
    menus_.logToFileItem->on = defaults_.logToFile().isOn();
    return;
  }
  MenuItem& ignore = *menus_.ignoreMenuItem;
  const std::optional<RunningApplication> front = services_.workspace.frontmostApplication();
  const std::optional<std::string> name = front ? front->localizedName : std::nullopt;
  if (name) {
    std::string title = StatusMenus::kIgnoreTitle;
    const std::string placeholder = StatusMenus::kIgnorePlaceholder;
    // Relies on kIgnoreTitle containing the placeholder: find() would otherwise return npos and
    // replace() would throw. The title is rebuilt from the constant each time, so the previous
    // application's name never remains in it.
    title.replace(title.find(placeholder), placeholder.size(), *name);
    ignore.title = title;
    ignore.on = applicationToggle_ && applicationToggle_->disabledForApp();
    ignore.hidden = false;
  } else {
    // With no front application, or one without a name, there is nothing to put into the title.
    ignore.hidden = true;
  }
  std::weak_ptr<int> alive = alive_;
  // Queued so that the menu does not wait for the remapping before it opens.
  mainQueue_.async([this, alive] {
    if (!alive.expired()) applyKeyRemaps();
  });
}

// The strings must match those used by StatusMenus::build exactly, colon included; anything else
// is only logged. "terminate:" asks the application to end, while "quit:" leaves through
// exitProcess(0).
void AppDelegate::perform(const std::string& action, MenuItem& sender) {
  if (action == "openPreferences:") {
    openPreferences();
  } else if (action == "showAbout:") {
    showAbout();
  } else if (action == "ignoreFrontMostApp:") {
    ignoreFrontMostApp(sender);
  } else if (action == "authorizeAccessibility:") {
    accessibilityAuthorization_.bringToFront();
  } else if (action == "checkForUpdates:") {
    services_.updates.checkForUpdates();
  } else if (action == "showViewer:") {
    showViewer();
  } else if (action == "showLogging:") {
    showLogging();
  } else if (action == "launchViewerOnStart:") {
    // Only the setting changes here; the tick follows when menuWillOpen() next runs for the viewer
    // menu.
    defaults_.launchViewerOnStart().set(!defaults_.launchViewerOnStart().value());
  } else if (action == "launchLoggerOnStart:") {
    defaults_.launchLoggerOnStart().set(!defaults_.launchLoggerOnStart().value());
  } else if (action == "toggleRelaunchDelay:") {
    toggleRelaunchDelay();
  } else if (action == "synthesizeCapsLockRemap:") {
    synthesizeCapsLockRemap();
  } else if (action == "toggleLogToFile:") {
    toggleLogToFile();
  } else if (action == "toggleLogDebugMessages:") {
    toggleLogDebugMessages();
  } else if (action == "terminate:") {
    terminateApplication();
  } else if (action == "quit:") {
    accessibilityAuthorization_.quit();
  } else {
    log_.error("Unknown menu action \"" + action + "\"");
  }
}

void AppDelegate::openPreferences() {
  services_.workspace.activate(services_.application.processId(), true);
  // Created on first use and then kept, so opening the preferences again shows the same
  // controller.
  if (!prefsWindowController_) {
    prefsWindowController_ = std::make_unique<PreferencesWindowController>(
        preferencesEnvironment_, services_.preferenceWindows);
  }
  prefsWindowController_->show();
}

void AppDelegate::showAbout() {
  services_.workspace.activate(services_.application.processId(), true);
  if (!aboutWindowController_) {
    aboutWindowController_ =
        std::make_unique<AboutWindowController>(context_.bundle(), services_.preferenceWindows);
  }
  aboutWindowController_->show();
}

bool AppDelegate::setLaunchOnLogin(bool enabled) { return launchOnLogin_.setEnabled(enabled); }

void AppDelegate::refreshStatusItem() { statusItem_.refresh(); }

void AppDelegate::setStatusItemImage(const std::string& name) { statusItem_.setImage(name); }

void AppDelegate::ignoreFrontMostApp(const MenuItem& sender) {
  // Covers keyboard_ as well: start() creates the toggle after the pipeline, so a toggle implies
  // that the pipeline is there.
  if (!applicationToggle_) return;
  // The tick was set by menuWillOpen() and stands for the state the user saw, so a ticked item
  // means "stop ignoring".
  if (sender.on) {
    applicationToggle_->enableForFrontApp();
  } else {
    applicationToggle_->disableForFrontApp();
  }
  // Asks the toggle again instead of trusting the click, then brings the mapping in line. An
  // ignored application gets an empty mapping; otherwise the remapping is applied only if nothing
  // is mapped, which leaves a mapping already in force alone.
  if (applicationToggle_->disabledForApp()) {
    keyboard_->hidRemap().clearMapping();
  } else if (keyboard_->hidRemap().mapping().empty()) {
    keyboard_->keyRemap().applyKeyRemaps();
  }
}

void AppDelegate::showViewer() {
  // An active viewer is just reopened, without the explanation. The first activation shows the
  // alert and turns the viewer on afterwards, whatever the alert returned.
  if (viewerManager_.isViewerActive()) {
    viewerManager_.reopenViewers();
    return;
  }
  services_.alerts.runModal(
      AlertRequest{kViewerAlertTitle, kViewerAlertText, AlertStyle::informational, {"OK"}});
  viewerManager_.setViewerActive(true);
}

void AppDelegate::showLogging() {
  if (!logWindowController_) {
    logWindowController_ = std::make_unique<LogWindowController>(services_.logView);
    if (loggingDestinations_.window) {
      // The destination keeps a plain pointer to the controller, which is set once here because
      // the controller is created once and then reused.
      loggingDestinations_.window->logWindowController = logWindowController_.get();
    }
  }
  logWindowController_->showWindow();
}

void AppDelegate::toggleRelaunchDelay() {
  FloatDefault& delay = defaults_.restartOnWakeDelay();
  // Switches between zero and kDelayedRelaunch; any other stored delay goes to zero first. Zero
  // does not mean an immediate restart, as relaunchDelayOnWake() turns it into 1 second.
  delay.set(delay.value() == 0 ? kDelayedRelaunch : 0.0f);
}

void AppDelegate::synthesizeCapsLockRemap() {
  OptionalBoolDefault& remap = defaults_.listenerRemap();
  remap.set(remap.isOn() ? OptionalBool::userDisabled : OptionalBool::userEnabled);
  applyKeyRemaps();
}

Logging::Level AppDelegate::chosenLevel() const {
  return defaults_.logDebug().isOn() ? Logging::Level::debug : Logging::Level::info;
}

void AppDelegate::toggleLogToFile() {
  OptionalBoolDefault& logToFile = defaults_.logToFile();
  const bool on = !logToFile.isOn();
  logToFile.set(on ? OptionalBool::userEnabled : OptionalBool::userDisabled);
  if (!on) {
    // Taken out of the log before our own reference is dropped, so that logging stops using the
    // file.
    if (loggingDestinations_.file) log_.removeDestination(loggingDestinations_.file);
    loggingDestinations_.file.reset();
    return;
  }
  // A destination that is already there is kept, so the same file is not written by two of them.
  if (loggingDestinations_.file) return;
  const std::string& name = context_.bundle().shownName();
  const std::filesystem::path folder = services_.applicationSupport / name;
  std::error_code error;
  // The error_code form reports a failure instead of throwing, and a folder that already exists is
  // no failure.
  std::filesystem::create_directories(folder, error);
  if (error) {
    log_.error("Could not create the log folder " + folder.string() + ": " + error.message());
    return;
  }
  auto file = std::make_shared<FileDestination>(context_.runtime(), folder / (name + ".log"));
  // Set before the destination is added, because its queue reads the level without a lock from
  // then on.
  file->minLevel = chosenLevel();
  log_.addDestination(file);
  loggingDestinations_.file = std::move(file);
}

void AppDelegate::toggleLogDebugMessages() {
  OptionalBoolDefault& logDebug = defaults_.logDebug();
  logDebug.set(logDebug.isOn() ? OptionalBool::userDisabled : OptionalBool::userEnabled);
  // The level is derived from the setting just written, so the set() above has to come first.
  setFileAndWindowLevel(chosenLevel());
}

void AppDelegate::setFileAndWindowLevel(Logging::Level level) {
  // A destination's queue reads its level without a lock: take it out while it changes.
  auto reconfigure = [&](const std::shared_ptr<BaseDestination>& destination) {
    if (!destination) return;
    // The result tells whether the destination was registered; one that was not gets its new level
    // but is not added by accident.
    const bool added = log_.removeDestination(destination);
    destination->minLevel = level;
    if (added) log_.addDestination(destination);
  };
  reconfigure(loggingDestinations_.file);
  reconfigure(loggingDestinations_.window);
}

}  // namespace quintrel
