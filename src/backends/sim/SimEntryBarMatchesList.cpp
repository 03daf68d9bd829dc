/*
 * Keeps rows and one selection, with -1 for none. Selection changes pass through changeSelection,
 * which reports real changes.
 */
#include "backends/sim/SimEntryBarMatchesList.h"

#include "base/Precondition.h"

namespace quintrel {

void SimEntryBarMatchesList::reloadData(std::size_t rowCount) {
  rowCount_ = rowCount;
  ++reloads_;
  rowViews_.clear();
  for (std::size_t row = 0; row < rowCount; ++row)
    rowViews_.push_back(events_ ? events_->viewForRow(row) : std::any());
  // With row 4 selected, a reload to 3 rows clears the selection; row 2 would stay selected.
  if (selectedRow_ >= static_cast<int>(rowCount)) changeSelection(-1);
}

void SimEntryBarMatchesList::selectRow(std::size_t row) {
  // A real list refuses rows it does not have; so does this one, loudly.
  QUINTREL_PRECONDITION(row < rowCount_, "selected row must exist");
  changeSelection(static_cast<int>(row));
}

void SimEntryBarMatchesList::doubleClick(std::size_t row) {
  // Selecting first makes any selection event precede the double-click event.
  selectRow(row);
  if (events_) events_->rowDoubleClicked(static_cast<int>(row));
}

void SimEntryBarMatchesList::changeSelection(int row) {
  if (row == selectedRow_) return;
  // Stored first, so a handler calling selectedRow() sees the new row.
  selectedRow_ = row;
  if (events_) events_->selectionDidChange(row);
}

}  // namespace quintrel
