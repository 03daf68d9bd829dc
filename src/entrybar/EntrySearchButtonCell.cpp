#include "entrybar/EntrySearchButtonCell.h"

#include "entrybar/EntrySearchButton.h"

namespace quintrel {

EntrySearchButtonCell::EntrySearchButtonCell(EntrySearchButton& button, EntryBarSearchButton& view,
                                             Scheduler& mainQueue)
    : button_(button), view_(view), mainQueue_(mainQueue) {}

EntrySearchButtonCell::~EntrySearchButtonCell() {
  if (pendingMenu_) pendingMenu_->cancel();
}

void EntrySearchButtonCell::mouseDown(EntryBarMouseButton mouseButton) {
  if (mouseButton != EntryBarMouseButton::left || !button_.isEnabled()) return;
  if (pendingMenu_) pendingMenu_->cancel();
  pendingMenu_.reset();
  view_.setHighlighted(true);
  tracking_ = true;
  if (!button_.menu()) return;
  if (!longPress_) {
    popUpMenu();
    return;
  }
  // The item is cancelled by a release before it is due and by the destructor, so the cell
  // is still alive whenever it runs.
  pendingMenu_ = mainQueue_.asyncAfter(kLongPressDelay, [this] {
    pendingMenu_.reset();
    popUpMenu();
  });
}

void EntrySearchButtonCell::mouseUp(bool inside) {
  if (!tracking_) return;  // the menu took the press
  tracking_ = false;
  if (pendingMenu_) pendingMenu_->cancel();
  pendingMenu_.reset();
  view_.setHighlighted(false);
  if (inside) button_.sendAction();
}

void EntrySearchButtonCell::popUpMenu() {
  tracking_ = false;
  // Copied: an item's action may replace the button's menu while it is up.
  const auto menu = button_.menu();
  if (menu) {
    const EntryBarRect bounds = view_.bounds();
    view_.popUpMenu(*menu, EntryBarPoint{bounds.maxX(), bounds.minY()});
  }
  view_.setHighlighted(false);
}

}  // namespace quintrel
