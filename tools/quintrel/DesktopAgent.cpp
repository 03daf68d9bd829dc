#include "DesktopAgent.h"

#include <QDesktopServices>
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
      inputSource_(context_->mainQueue()),
      distributedNotifications_(context_->mainQueue()),
      loginItems_(XdgPaths::configHome() / "autostart",
                  std::filesystem::path(application_.bundlePath()).parent_path(),
                  context_->bundle().identifier),
      updates_(context_->defaults().automaticUpdateChecks(), alerts_, context_->logging(),
               context_->bundle().shortVersion.value_or("0"),
               QSettings().value(QStringLiteral("updates/feedURL")).toString().toStdString()),
      cloudStore_([this](const std::string& line) { context_->logging().error(line); }) {
  cloudStore_.setFolder(QSettings().value(QStringLiteral("sync/folder")).toString().toStdString());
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
      poster_,
      hid_,
      capsLock_,
      keyboardServices_,
      inputSource_,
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
      pointer_,
      gestureTouches_,
      screens_,
      displays_,
      recognizer_,
      windowServer_,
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
    // The folder is watched, so it must be there before the first setting is written.
    std::error_code ignored;
    std::filesystem::create_directories(document->path().parent_path(), ignored);
    settingsSync_ = std::make_unique<SettingsFileSync>(settingsWatcher_, document->path(),
                                                       *document, context_->defaults(),
                                                       context_->mainQueue(),
                                                       [this] { app_->settingsChangedElsewhere(); });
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
