/*
 * Plays a user's session from one plain function call: settle and waitFor serve the Qt event loop
 * while the steps wait, so windows draw and clicks arrive although run has not returned. A failed
 * picture is remembered and the tour goes on, but seekAndClick stops at the first condition that
 * is not met, because its later steps build on it.
 */
#include "Demo.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "DesktopAgent.h"
#include "seek/VisionManager.h"
#include "preferences/PreferencesWindowController.h"
#include "preferences/SideBarTabViewController.h"

namespace quintrel {

namespace {

// Lets the window manager map and draw what was just shown.
void settle() {
  // Serves events for at least 400 ms, with short sleeps so that the wait does not keep a
  // processor busy.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 400) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

// Serves the event loop until `done` holds or `seconds` have passed; whether it held.
template <typename Condition>
bool waitFor(Condition done, int seconds) {
  QElapsedTimer waited;
  waited.start();
  // The condition is tested before the time, so one that already holds returns true at once,
  // without serving any events.
  while (!done()) {
    if (waited.elapsed() > seconds * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

// Always false, so a caller can report and give up in one return statement.
bool failed(const char* what) {
  std::fprintf(stderr, "quintrel: demonstration: %s\n", what);
  return false;
}

}  // namespace

Demo::Demo(DesktopAgent& agent, std::string folder)
    : agent_(agent), folder_(QString::fromStdString(folder)) {}

bool Demo::snap(const QString& name, const char* step) {
  settle();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QString path = QDir(folder_).absoluteFilePath(name + ".png");
  // Window 0 stands for the whole screen, so other programs' windows are in the picture too.
  if (!screen || !screen->grabWindow(0).save(path)) {
    std::fprintf(stderr, "quintrel: cannot save %s\n", path.toLocal8Bit().constData());
    return false;
  }
  std::printf("  %-44s %s\n", step, path.toLocal8Bit().constData());
  // Shows each step as it happens even when the output goes to a pipe, where it would otherwise
  // sit in the buffer.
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
  // snap stands before the && so that it runs even after an earlier failure; the other way round,
  // one lost picture would skip all later ones.
  ok = snap("02-preferences-seek", "Preferences opened (Seek tab):") && ok;
  const char* tabs[] = {"03-preferences-hyper", "04-preferences-presets",
                        "05-preferences-settings"};
  const char* steps[] = {"Hyper Key tab:", "Presets tab:", "Settings tab:"};
  // Starts at 1 because the Seek tab has just been pictured; the name and caption of tab 1 are at
  // index 0.
  for (int tab = 1; tab <= 3; ++tab) {
    app.prefsWindowController()->sideBar()->selectTab(tab);
    ok = snap(tabs[tab - 1], steps[tab - 1]) && ok;
  }
  app.showAbout();
  ok = snap("06-about", "About window:") && ok;
  // Clears the agent's own windows away, so they neither cover the target nor offer text to seek.
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  ok = seekAndClick() && ok;
  return ok;
}

bool Demo::seekAndClick() {
  VisionManager* seek = agent_.app().visionManager();
  if (!seek) return failed("seek did not start");
  if (!agent_.seeksOnX11()) return failed("seek cannot read this display (see the log)");

  // A window with a word to find, clear of where the entry bar opens.
  QPushButton target(QStringLiteral("Lighthouse"));
  target.setWindowTitle(QStringLiteral("A window with a word in it"));
  QFont font = target.font();
  font.setPointSize(26);
  target.setFont(font);
  target.setGeometry(140, 420, 420, 140);
  bool clicked = false;
  // The new label makes the click visible in the last picture, while the flag is what the code
  // waits for.
  QObject::connect(&target, &QPushButton::clicked, [&] {
    clicked = true;
    target.setText(QStringLiteral("Clicked by seek"));
  });
  target.show();
  bool ok = snap("07-seek-window", "A window with a word in it:");

  seek->openSeek();
  QtEntryBarField& field = agent_.entryBar().field();
  if (!waitFor([&] { return field.isVisible() && field.hasFocus(); }, 10)) {
    return failed("the entry bar did not take the keyboard");
  }
  // Typed as the user types, key by key, once the screen has been read.
  if (!waitFor([&] { return seek->storedScreenFilters() > 0; }, 60)) {
    return failed("the screen was not read in time");
  }
  for (const QChar c : QStringLiteral("lighthouse")) {
    // Qt's letter keys follow one another, so 'l', 11 places after 'a', becomes Key_L. This holds
    // only for a lower-case word of plain letters.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
    // sendEvent returns after delivery, so the events can live on the stack. They go straight to
    // the field, not through the X server.
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
  }
  if (!waitFor([&] { return seek->totalMatches() > 0; }, 30)) {
    return failed("seek found no \"lighthouse\" on the screen");
  }
  ok = snap("08-seek-found", "Seek found \"lighthouse\":") && ok;
  seek->execute();
  // The click is delivered while waitFor serves the events, so the flag cannot be read right after
  // execute.
  if (!waitFor([&] { return clicked; }, 10)) return failed("the click did not reach the window");
  ok = snap("09-seek-clicked", "Seek clicked it:") && ok;
  return ok;
}

}  // namespace quintrel
