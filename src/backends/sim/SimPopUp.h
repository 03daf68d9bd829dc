#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/sim/SimControlBase.h"
#include "ports/PopUpView.h"

namespace quintrel {

// A pop-up button in memory. `pick` selects an item as a user does; the test then calls the
// controller's action, as the toolkit would.
class SimPopUp : public SimControlBase<PopUpView> {
 public:
  void setItems(const std::vector<PopUpItem>& items) override;
  bool selectItem(std::int64_t tag) override;
  std::optional<std::int64_t> selectedTag() const override;
  void setCheckedTag(std::optional<std::int64_t> tag) override { checked_ = tag; }

  const std::vector<PopUpItem>& items() const { return items_; }
  // The title of the selected item; none when nothing is selected.
  std::optional<std::string> selectedTitle() const;
  std::optional<std::int64_t> checkedTag() const { return checked_; }
  // Selects the item with this title; false when there is none.
  bool pick(const std::string& title);
  bool pickTag(std::int64_t tag) { return selectItem(tag); }

 private:
  std::vector<PopUpItem> items_;
  std::optional<std::size_t> selected_;
  std::optional<std::int64_t> checked_;
};

}  // namespace quintrel
