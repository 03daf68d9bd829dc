/*
 * Shows the entry bar's matches in a Qt list whose rows come from the events object, one view for
 * each row. Changes of the current row and double clicks go back to that same object. A reload
 * rebuilds all rows while keeping the selection, and a flag keeps the rebuilding itself from being
 * reported as selection changes.
 */
#include "backends/qt/QtEntryBarList.h"

#include <QSignalBlocker>
#include <any>
#include <string>

namespace quintrel {

QtEntryBarList::QtEntryBarList() {
  setObjectName("entryBarMatches");
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (events_ && !reloading_) events_->selectionDidChange(row);
  });
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (events_) events_->rowDoubleClicked(row(item));
  });
}

void QtEntryBarList::reloadData(std::size_t rowCount) {
  const int selected = currentRow();
  // Clearing and filling move Qt's current row; without the flag each such step would reach the
  // events as a selection.
  reloading_ = true;
  // This also disposes of the widgets set on the old rows, which the list owns, so viewForRow has
  // to supply a live widget for each reload.
  clear();
  for (std::size_t i = 0; i < rowCount; ++i) {
    auto* item = new QListWidgetItem(this);
    const std::any view = events_ ? events_->viewForRow(i) : std::any{};
    // any_cast matches the exact type: the view must hold a QWidget*, not a pointer to a derived
    // class. A row with neither a widget nor a string stays blank.
    if (const auto* widget = std::any_cast<QWidget*>(&view)) {
      item->setSizeHint((*widget)->sizeHint());
      setItemWidget(item, *widget);
    } else if (const auto* text = std::any_cast<std::string>(&view)) {
      item->setText(QString::fromStdString(*text));
    }
  }
  reloading_ = false;
  if (selected >= 0 && static_cast<std::size_t>(selected) < rowCount) {
    // The same row number stays selected, so nothing is reported. With row 3 selected, a reload to
    // 5 rows restores it quietly, while one to 2 rows reports -1.
    const QSignalBlocker quiet(this);
    setCurrentRow(selected);
  } else if (selected >= 0 && events_) {
    // The selected row is gone with the old rows.
    events_->selectionDidChange(-1);
  }
}

void QtEntryBarList::setHasVerticalScroller(bool shown) {
  setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int QtEntryBarList::selectedRow() const { return currentRow(); }

void QtEntryBarList::selectRow(std::size_t row) {
  // A row out of range is ignored. A selection that changes the current row is reported to the
  // events just like the user's own.
  if (row < static_cast<std::size_t>(count())) setCurrentRow(static_cast<int>(row));
}

void QtEntryBarList::scrollRowToVisible(std::size_t row) {
  if (row < static_cast<std::size_t>(count())) scrollToItem(item(static_cast<int>(row)));
}

}  // namespace quintrel
