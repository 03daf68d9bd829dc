/*
 * Mirrors a Menu model in the QMenu of a tray icon. The QMenu is filled when the model is set and
 * again before each opening, and a chosen entry is passed back to its MenuItem.
 */
#include "backends/qt/QtStatusItem.h"

#include <QCursor>

#include "app/Menu.h"
#include "backends/qt/QtImages.h"

namespace quintrel {

QtStatusItem::QtStatusItem()
    : tray_(std::make_unique<QSystemTrayIcon>()), shown_(std::make_unique<QMenu>()) {
  shown_->setObjectName("statusMenu");
  tray_->setToolTip(QStringLiteral("Quintrel"));
  tray_->setContextMenu(shown_.get());
  QObject::connect(shown_.get(), &QMenu::aboutToShow, shown_.get(), [this] {
    // willOpen() runs before the rebuild so that changes it makes to the model show in this
    // opening.
    if (!menu_) return;
    menu_->willOpen();
    build(*shown_, *menu_);
  });
  // A left click opens the same menu; the tray opens it itself on a right click.
  QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger) performClick();
                   });
}

// Detaches the menu first, so the tray never holds a pointer to a destroyed one.
QtStatusItem::~QtStatusItem() { tray_->setContextMenu(nullptr); }

void QtStatusItem::setMenu(Menu* menu) {
  // Only the pointer is kept, so the model must outlive its use here; null leaves an empty menu.
  menu_ = menu;
  shown_->clear();
  if (menu_) build(*shown_, *menu_);
}

void QtStatusItem::setButtonImage(const std::string& name) {
  imageName_ = name;
  tray_->setIcon(QtImages::statusIcon(name, QtImages::darkTheme()));
}

void QtStatusItem::setVisible(bool visible) { tray_->setVisible(visible); }

void QtStatusItem::performClick() {
  if (!menu_) return;
  const QRect at = tray_->geometry();
  // Some platforms report no icon geometry, and the menu then opens at the cursor.
  shown_->popup(at.isValid() ? at.bottomLeft() : QCursor::pos());
}

void QtStatusItem::build(QMenu& into, Menu& model) {
  // Without this, every opening would append the entries again.
  into.clear();
  for (const std::shared_ptr<MenuItem>& item : model.items) {
    if (item->hidden) continue;
    if (item->separator) {
      into.addSeparator();
      continue;
    }
    const QString title = QString::fromStdString(item->title);
    if (item->submenu) {
      QMenu* sub = into.addMenu(title);
      // The lambda's copy keeps the submenu's model alive for later rebuilds.
      std::shared_ptr<Menu> subModel = item->submenu;
      build(*sub, *subModel);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subModel] {
        subModel->willOpen();
        build(*sub, *subModel);
      });
      continue;
    }
    QAction* action = into.addAction(title);
    action->setObjectName(QString::fromStdString(item->action));
    action->setEnabled(item->enabled);
    if (item->on) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    // The model may drop the item while its action still exists; a click then does nothing.
    std::weak_ptr<MenuItem> weak = item;
    QObject::connect(action, &QAction::triggered, action, [weak] {
      if (auto chosen = weak.lock()) chosen->activate();
    });
  }
}

}  // namespace quintrel
