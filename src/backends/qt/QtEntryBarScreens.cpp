/*
 * Picks the screen for the entry bar and returns its name, its full frame and its usable frame.
 * Both frames pass through QtScreenSpace, so callers get the program's own coordinates and not
 * Qt's.
 */
#include "backends/qt/QtEntryBarScreens.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include "backends/qt/QtScreenSpace.h"

namespace quintrel {

namespace {

EntryBarRect barRect(const QRect& qt) {
  const Rect r = QtScreenSpace::fromQt(qt);
  return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}};
}

}  // namespace

std::optional<EntryBarScreen> QtEntryBarScreens::mainScreen() const {
  QScreen* screen = nullptr;
  if (QWidget* active = QApplication::activeWindow()) screen = active->screen();
  if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
  // The pointer's position may lie on no screen, so the primary screen is the last resort; with no
  // screen at all the result is empty.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return EntryBarScreen{screen->name().toStdString(), barRect(screen->geometry()),
                        barRect(screen->availableGeometry())};
}

}  // namespace quintrel
