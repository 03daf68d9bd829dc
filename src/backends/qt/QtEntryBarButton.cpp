/*
 * Implements the entry bar's action button as a flat tool button that takes no keyboard focus, so
 * typing stays in the search field. Presses and releases go to the events object once Qt has
 * updated the button. The menu is built anew from plain data at each call and runs until it
 * closes.
 */
#include "backends/qt/QtEntryBarButton.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "backends/qt/QtImages.h"

namespace quintrel {

QtEntryBarButton::QtEntryBarButton() {
  setObjectName("entryBarButton");
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(18, 18));
}

void QtEntryBarButton::setImage(const std::optional<EntryBarImage>& image) {
  if (!image) {
    setIcon(QIcon());
    return;
  }
  QIcon themed = QIcon::fromTheme(QString::fromStdString(image->name));
  // A name the icon theme lacks falls back to the built-in picture, painted in the palette's
  // button text colour.
  if (themed.isNull()) {
    themed = QIcon(QtImages::pixmap("menuTemplate", 18, palette().color(QPalette::ButtonText)));
  }
  setIcon(themed);
  // The description only fills an empty tool tip. A text already set, also by an earlier image,
  // stays.
  if (toolTip().isEmpty()) setToolTip(image->accessibilityDescription);
}

void QtEntryBarButton::setToolTip(const std::string& toolTip) {
  QToolButton::setToolTip(QString::fromStdString(toolTip));
}

EntryBarRect QtEntryBarButton::bounds() const {
  return {{0, 0}, {static_cast<double>(width()), static_cast<double>(height())}};
}

// Blocks until the menu closes; a chosen item's action runs before this returns. The y axis is
// flipped for Qt: in a button 24 high, y 0 becomes 24, the bottom edge, and y 24 becomes 0, the
// top.
void QtEntryBarButton::popUpMenu(const EntryBarMenu& menu, const EntryBarPoint& at) {
  QMenu shown;
  for (const EntryBarMenuItem& item : menu.items) {
    if (item.separator) {
      shown.addSeparator();
      continue;
    }
    QAction* action = shown.addAction(QString::fromStdString(item.title));
    action->setEnabled(item.enabled);
    // Only a checked item is checkable, so choosing an unchecked one never puts a mark on it.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    auto run = item.action;
    QObject::connect(action, &QAction::triggered, action, [run] {
      if (run) run();
    });
  }
  // The point is in the button's own space with y upwards.
  shown.exec(mapToGlobal(QPoint(static_cast<int>(at.x), height() - static_cast<int>(at.y))));
}

void QtEntryBarButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  if (!events_) return;
  const EntryBarMouseButton button = event->button() == Qt::LeftButton    ? EntryBarMouseButton::left
                                     : event->button() == Qt::RightButton ? EntryBarMouseButton::right
                                                                          : EntryBarMouseButton::other;
  events_->mouseDown(button);
}

void QtEntryBarButton::mouseReleaseEvent(QMouseEvent* event) {
  QToolButton::mouseReleaseEvent(event);
  // Qt sends the release here even when the pointer has left the button, so the events are told
  // whether it was still inside.
  if (events_) events_->mouseUp(rect().contains(event->position().toPoint()));
}

}  // namespace quintrel
