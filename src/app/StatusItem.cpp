/*
 * Wraps the system's status item, which the first successful refresh() creates. A menu set before
 * that is remembered and attached on creation. The image can be set from other threads because
 * onMain() moves that step to the main queue and waits for it.
 */
#include "app/StatusItem.h"

#include "base/Scheduler.h"
#include "settings/Defaults.h"

namespace quintrel {

StatusItem::StatusItem(StatusBar& statusBar, Defaults& defaults, Scheduler& mainQueue)
    : statusBar_(statusBar), defaults_(defaults), mainQueue_(mainQueue) {}

void StatusItem::onMain(const std::function<void()>& task) {
  // Run in place here, since waiting for the queue one is already on would never end.
  if (mainQueue_.isCurrent()) {
    task();
  } else {
    mainQueue_.sync(task);
  }
}

void StatusItem::applyVisibility() {
  if (item_) item_->setVisible(!defaults_.hideMenuBarIcon().value());
}

void StatusItem::refresh() {
  if (!item_) {
    item_ = statusBar_.makeStatusItem();
    // Nothing is kept on failure, so the next refresh() tries again.
    if (!item_) return;
    item_->setMenu(statusMenu_);
    item_->setRemovalAllowed(true);
  }
  const bool hyperIcon = defaults_.statusIcon().value() == StatusIcon::hyperIcon;
  onMain([&] { setImage(hyperIcon ? kHyperImage : kProductImage); });
  applyVisibility();
}

bool StatusItem::setImage(const std::string& name) {
  bool nothingSet = true;
  onMain([&] {
    if (!item_ || !item_->hasButton()) return;
    item_->setButtonImage(name);
    nothingSet = false;
  });
  return nothingSet;
}

void StatusItem::openMenu() {
  if (!item_) return;
  item_->setVisible(true);
  std::weak_ptr<int> alive = alive_;
  mainQueue_.asyncAfter(Duration(kOpenMenuStep), [this, alive] {
    if (alive.expired()) return;
    item_->performClick();
    mainQueue_.asyncAfter(Duration(kOpenMenuStep), [this, alive] {
      // Reads the preference again, so a change made while the menu was opening is respected.
      if (!alive.expired()) applyVisibility();
    });
  });
}

void StatusItem::setMenu(Menu* menu) {
  statusMenu_ = menu;
  if (item_) item_->setMenu(menu);
}

}  // namespace quintrel
