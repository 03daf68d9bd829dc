/*
 * Flips rectangles about the first screen's bottom edge; both directions use the same subtraction,
 * so whole numbers survive a round trip.
 */
#include "backends/qt/QtScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quintrel {

namespace {

// Qt's y of the first screen's bottom edge: the program's y = 0.
double firstScreenBottom() {
  const QScreen* first = QGuiApplication::primaryScreen();
  // QRect::bottom() would give one less than this edge.
  return first ? first->geometry().top() + first->geometry().height() : 0;
}

}  // namespace

// With the edge at 1080, y 100 and height 200 give 1080 - 100 - 200 = 780, the top side.
QRect QtScreenSpace::toQt(const Rect& rect) {
  return QRect(static_cast<int>(std::lround(rect.origin.x)),
               static_cast<int>(std::lround(firstScreenBottom() - rect.origin.y - rect.size.height)),
               static_cast<int>(std::lround(rect.size.width)),
               static_cast<int>(std::lround(rect.size.height)));
}

Rect QtScreenSpace::fromQt(const QRect& rect) {
  return Rect{{static_cast<double>(rect.x()), firstScreenBottom() - rect.y() - rect.height()},
              {static_cast<double>(rect.width()), static_cast<double>(rect.height())}};
}

}  // namespace quintrel
