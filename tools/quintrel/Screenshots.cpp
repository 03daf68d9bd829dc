/*
 * Drives the running agent through its windows and writes each as a PNG into one folder. takeAll()
 * opens a window through the application delegate, fetches the widget from the matching backend
 * and hands it to save(), which renders it. A failed write doesn't stop the run: it clears ok_,
 * which stays false, and takeAll() returns it at the end.
 */
#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "DesktopAgent.h"
#include "app/MenuItem.h"
#include "backends/linux/InputDeviceAccess.h"
#include "backends/linux/RecordedDeviceIo.h"
#include "backends/qt/QtAboutWindow.h"
#include "backends/qt/QtOverlaySurface.h"
#include "preferences/AboutWindowController.h"
#include "preferences/PreferencesWindowController.h"
#include "preferences/SideBarTabViewController.h"

namespace quintrel {

Screenshots::Screenshots(DesktopAgent& agent, std::string folder)
    : agent_(agent), folder_(QString::fromStdString(folder)) {}

// Pending events are handled first, so that queued layout and updates reach the widget before it
// is rendered. The result covers the whole run so far: after one failure, later calls return false
// even when their own picture is written.
bool Screenshots::save(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(folder_).filePath(name + ".png");
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "quintrel: cannot write %s\n", path.toLocal8Bit().constData());
    ok_ = false;
  }
  return ok_;
}

bool Screenshots::takeAll() {
  // An existing folder counts as success, and missing parents are created too.
  if (!QDir().mkpath(folder_)) {
    std::fprintf(stderr, "quintrel: cannot create %s\n", folder_.toLocal8Bit().constData());
    return false;
  }
  AppDelegate& app = agent_.app();
  app.openPreferences();
  QtPreferencesWindow* prefs = agent_.preferenceWindows().lastPreferencesWindow();
  const char* tabs[] = {"preferences-seek", "preferences-hyper", "preferences-presets",
                        "preferences-settings"};
  for (int tab = 0; tab < 4; ++tab) {
    app.prefsWindowController()->sideBar()->selectTab(tab);
    save(*prefs->window(), tabs[tab]);
  }
  app.prefsWindowController()->sideBar()->selectTab(0);

  app.showAbout();
  save(*agent_.preferenceWindows().lastAboutWindow()->window(), "about");

  app.showLogging();
  save(*agent_.logView().window(), "log");

  // The guide as a user without access sees it, with what the check says for one keyboard.
  RecordedDeviceIo deniedDevices;
  deniedDevices.setDenied("", true);
  agent_.deviceAccessGuide().show(
      InputDeviceAccess::check(deniedDevices, RecordedDeviceIo::kUinputPath, {"/dev/input/event3"})
          .explanation);
  save(*agent_.guideWindows().lastWindow()->window(), "permissions-guide");
  agent_.deviceAccessGuide().close();

  // The alert runs modally: picture it once it is up, then answer it.
  agent_.alerts().setWillRun([this](QMessageBox& box) {
    // The zero timer fires only once the box's own event loop runs. Without the reject(),
    // runModal() would wait for a person to answer. With the box as context, the timer is dropped
    // if the box goes first.
    QTimer::singleShot(0, &box, [this, &box] {
      save(box, "alert");
      box.reject();
    });
  });
  agent_.alerts().runModal({"Conflict: Caps lock already remapped",
                            "Disable other remappings and continue with this one?",
                            AlertStyle::warning, {"OK", "Cancel"}, true});
  // Otherwise later alerts would be pictured and rejected too.
  agent_.alerts().setWillRun({});

  // Without a status item the picture is left out, which doesn't count as a failure.
  if (QtStatusItem* item = agent_.statusBar().lastItem()) {
    // The menu is never popped up, so the signal is sent by hand for its listeners, and the size
    // is fitted to the contents afterwards.
    Q_EMIT item->shownMenu().aboutToShow();
    item->shownMenu().adjustSize();
    save(item->shownMenu(), "status-menu");
  }

  // A sample drawing: the line starts at the middle of the green rectangle, x = 220 + 150 / 2 =
  // 295, on its y of 60, and runs to y = 10.
  QtOverlaySurface overlay({}, true);
  overlay.resize(520, 200);
  overlay.draw({
      {OverlayPrimitive::Kind::fillRoundedRect, OverlayColor::systemYellow, Rect{{30, 120}, {120, 28}}, 6, {}, {}, 0},
      {OverlayPrimitive::Kind::fillRoundedRect, OverlayColor::systemGreen, Rect{{220, 60}, {150, 28}}, 6, {}, {}, 0},
      {OverlayPrimitive::Kind::strokeLine, OverlayColor::systemGreen, {}, 0, {295, 60}, {295, 10}, 3},
  });
  save(overlay, "seek-overlay");
  return ok_;
}

}  // namespace quintrel
