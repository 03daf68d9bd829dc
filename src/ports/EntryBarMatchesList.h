#pragma once

#include <any>
#include <cstddef>

namespace quintrel {

class EntryBarMatchesListEvents {
 public:
  virtual ~EntryBarMatchesListEvents() = default;
  // The selected row changed, by the user or by selectRow; -1 when nothing is selected.
  virtual void selectionDidChange(int row) = 0;
  virtual void rowDoubleClicked(int row) = 0;
  // The view to show for a row: a toolkit view the delegate made, or empty to show the
  // row's value as plain text.
  virtual std::any viewForRow(std::size_t row) = 0;
};

// The one-column list of matches under the search row, in a borderless scroll view.
class EntryBarMatchesList {
 public:
  virtual ~EntryBarMatchesList() = default;

  virtual void setEvents(EntryBarMatchesListEvents* events) = 0;  // nullptr detaches
  // Shows rowCount rows, asking for their views again. A selection beyond the new rows is
  // dropped (and reported).
  virtual void reloadData(std::size_t rowCount) = 0;
  virtual void setHasVerticalScroller(bool shown) = 0;
  virtual int selectedRow() const = 0;  // -1 for none
  virtual void selectRow(std::size_t row) = 0;
  virtual void scrollRowToVisible(std::size_t row) = 0;
};

}  // namespace quintrel
