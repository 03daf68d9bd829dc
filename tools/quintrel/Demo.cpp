#include "Demo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "DesktopAgent.h"
#include "preferences/PreferencesWindowController.h"
#include "preferences/SideBarTabViewController.h"

namespace quintrel {

namespace {

// Lets the window manager map and draw what was just shown.
void settle() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 400) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

}  // namespace

Demo::Demo(DesktopAgent& agent, std::string folder)
    : agent_(agent), folder_(QString::fromStdString(folder)) {}

bool Demo::snap(const QString& name, const char* step) {
  settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QString path = QDir(folder_).absoluteFilePath(name + ".png");
  if (!screen || !screen->grabWindow(0).save(path)) {
    std::fprintf(stderr, "quintrel: cannot save %s\n", path.toLocal8Bit().constData());
    return false;
  }
  std::printf("  %-44s %s\n", step, path.toLocal8Bit().constData());
  std::fflush(stdout);
  return true;
}

bool Demo::run() {
  if (!QDir().mkpath(folder_)) {
    std::fprintf(stderr, "quintrel: cannot create %s\n", folder_.toLocal8Bit().constData());
    return false;
  }
  bool ok = snap("01-started", "Quintrel started:");
  AppDelegate& app = agent_.app();
  app.openPreferences();
  ok = snap("02-preferences-seek", "Preferences opened (Seek tab):") && ok;
  const char* tabs[] = {"03-preferences-hyper", "04-preferences-presets",
                        "05-preferences-settings"};
  const char* steps[] = {"Hyper Key tab:", "Presets tab:", "Settings tab:"};
  for (int tab = 1; tab <= 3; ++tab) {
    app.prefsWindowController()->sideBar()->selectTab(tab);
    ok = snap(tabs[tab - 1], steps[tab - 1]) && ok;
  }
  app.showAbout();
  ok = snap("06-about", "About window:") && ok;
  return ok;
}

}  // namespace quintrel
