/*
 * Keeps a list of tagged items in a combo box, with the tag stored as the item's data. The
 * selection and the tick are separate: the first is the combo's current index, the second a mark
 * in front of an item's text.
 */
#include "backends/qt/QtPopUp.h"

#include <QSignalBlocker>

namespace quintrel {

QtPopUp::QtPopUp(QComboBox* combo, std::function<void()> action)
    : QtControlBase(combo), combo_(combo) {
  // activated comes from the user's choice alone, also when the same item is picked again.
  QObject::connect(combo_, &QComboBox::activated, combo_, [action = std::move(action)](int) {
    if (action) action();
  });
}

void QtPopUp::setItems(const std::vector<PopUpItem>& items) {
  const QSignalBlocker quiet(combo_);
  items_ = items;
  combo_->clear();
  for (const PopUpItem& item : items_) {
    combo_->addItem(QString::fromStdString(item.title), QVariant::fromValue<qlonglong>(item.tag));
  }
  // Qt selects the first item added to an empty combo. Clearing that leaves selectedTag() empty
  // until an item is chosen.
  combo_->setCurrentIndex(-1);
  showChecks();
}

bool QtPopUp::selectItem(std::int64_t tag) {
  const QSignalBlocker quiet(combo_);
  const int index = combo_->findData(QVariant::fromValue<qlonglong>(tag));
  // An unknown tag gives index -1, which clears the selection.
  combo_->setCurrentIndex(index);
  return index >= 0;
}

std::optional<std::int64_t> QtPopUp::selectedTag() const {
  if (combo_->currentIndex() < 0) return std::nullopt;
  return combo_->currentData().toLongLong();
}

void QtPopUp::setCheckedTag(std::optional<std::int64_t> tag) {
  checked_ = tag;
  showChecks();
}

void QtPopUp::showChecks() {
  for (int i = 0; i < combo_->count() && i < static_cast<int>(items_.size()); ++i) {
    const PopUpItem& item = items_[static_cast<std::size_t>(i)];
    const bool checked = checked_ && *checked_ == item.tag;
    // The text is rebuilt from the stored title, so ticks do not pile up.
    combo_->setItemText(i, QString::fromStdString((checked ? "\u2713 " : "") + item.title));
  }
}

}  // namespace quintrel
