#include "DesktopAgent.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSettings>
#include <QUrl>

#include "app/LauncherProtocol.h"
#include "backends/qt/QtRuntime.h"
#include "base/XdgPaths.h"
#include "preferences/PreferencesWindowController.h"
#include "settings/JsonSettingsStore.h"

namespace quintrel {

DesktopAgent::DesktopAgent()
    : context_(Context::forProgram(std::make_unique<QtRuntime>())),
      application_([] {
        QDesktopServices::openUrl(QUrl::fromLocalFile("/usr/share/doc/quintrel/README.md"));
      }),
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
  workspace_.setApplications({RunningApplication{application_.processId(),
                                                 context_->bundle().identifier, "Quintrel",
                                                 false}});
  app_ = std::make_unique<AppDelegate>(AppServices{
      *context_,
      systemLog_,
      alerts_,
      application_,
      commands_,
      eventTaps_,
      x11_ ? x11_->poster() : static_cast<EventPoster&>(poster_),
      hid_,
      capsLock_,
      keyboardServices_,
      x11_ ? x11_->inputSource() : static_cast<KeyboardInputSource&>(layoutDefaults_),
      accessibility_,
      guideWindows_,
      statusBar_,
      workspace_,
      distributedNotifications_,
      loginItems_,
      updates_,
      shortcuts_,
      preferenceWindows_,
      logView_,
      viewerWindows_,
      multitouch_,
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
  preferenceWindows_.setControllerLookup([this] { return app_->prefsWindowController(); });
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
  x11_ = X11SeekPorts::open(context_->runtime(), poster_, error);
  if (!x11_) {
    context_->logging().warning("Seek works on stand-ins for the screen: " + error);
    return;
  }
  tesseract_ = std::make_unique<TesseractTextRecognizer>();
  if (const auto problem = tesseract_->warmUp(1)) {
    context_->logging().warning("Seek recognises no text: " + *problem);
    tesseract_.reset();
  }
}

void DesktopAgent::launch() {
  app_->applicationDidFinishLaunching();
  distributedNotifications_.post(LauncherProtocol::kTerminateLauncher,
                                 context_->bundle().identifier);
}

DesktopAgent::~DesktopAgent() {
  app_.reset();
  context_->logging().flush();
  context_->logging().removeAllDestinations();
}

}  // namespace quintrel
