#pragma once

#include <any>
#include <cstddef>
#include <optional>
#include <vector>

#include "ports/EntryBarMatchesList.h"

namespace quintrel {

// A matches list in memory. It asks for every row's view on each reload, as a list showing
// all its rows would, and reports selection changes.
class SimEntryBarMatchesList : public EntryBarMatchesList {
 public:
  void setEvents(EntryBarMatchesListEvents* events) override { events_ = events; }
  void reloadData(std::size_t rowCount) override;
  void setHasVerticalScroller(bool shown) override { scroller_ = shown; }
  int selectedRow() const override { return selectedRow_; }
  void selectRow(std::size_t row) override;
  void scrollRowToVisible(std::size_t row) override { scrolledTo_ = row; }

  std::size_t rowCount() const { return rowCount_; }
  int reloads() const { return reloads_; }
  bool hasVerticalScroller() const { return scroller_; }
  std::optional<std::size_t> scrolledTo() const { return scrolledTo_; }
  const std::vector<std::any>& rowViews() const { return rowViews_; }

  // The user clicks a row, or double-clicks it.
  void click(std::size_t row) { selectRow(row); }
  void doubleClick(std::size_t row);

 private:
  void changeSelection(int row);

  EntryBarMatchesListEvents* events_ = nullptr;
  std::size_t rowCount_ = 0;
  int selectedRow_ = -1;
  int reloads_ = 0;
  bool scroller_ = false;
  std::optional<std::size_t> scrolledTo_;
  std::vector<std::any> rowViews_;
};

}  // namespace quintrel
