#pragma once

#include <QListWidget>

#include "ports/EntryBarMatchesList.h"

namespace quintrel {

// The matches under the search row. A row shows the view the bar's delegate made for it (a
// widget), or its text when the delegate gives a string.
class QtEntryBarList : public QListWidget, public EntryBarMatchesList {
 public:
  QtEntryBarList();
  void setEvents(EntryBarMatchesListEvents* events) override { events_ = events; }
  void reloadData(std::size_t rowCount) override;
  void setHasVerticalScroller(bool shown) override;
  int selectedRow() const override;
  void selectRow(std::size_t row) override;
  void scrollRowToVisible(std::size_t row) override;

 private:
  EntryBarMatchesListEvents* events_ = nullptr;
  bool reloading_ = false;
};

}  // namespace quintrel
