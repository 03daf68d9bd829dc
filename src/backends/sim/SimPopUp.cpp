/*
 * Holds a list of items and the index of the selected one. Replacing the items always resets the
 * index, so a stored index stays within the list and the getters can use it unchecked.
 */
#include "backends/sim/SimPopUp.h"

namespace quintrel {

void SimPopUp::setItems(const std::vector<PopUpItem>& items) {
  items_ = items;
  selected_.reset();
  if (!items_.empty()) selected_ = 0;  // a pop-up shows its first item until told otherwise
}

// The first item with the tag wins. An unknown tag clears the selection.
bool SimPopUp::selectItem(std::int64_t tag) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].tag == tag) {
      selected_ = i;
      return true;
    }
  }
  selected_.reset();
  return false;
}

std::optional<std::int64_t> SimPopUp::selectedTag() const {
  if (!selected_) return std::nullopt;
  return items_[*selected_].tag;
}

std::optional<std::string> SimPopUp::selectedTitle() const {
  if (!selected_) return std::nullopt;
  return items_[*selected_].title;
}

// Unlike selectItem, a title that is not found leaves the selection as it was.
bool SimPopUp::pick(const std::string& title) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].title == title) {
      selected_ = i;
      return true;
    }
  }
  return false;
}

}  // namespace quintrel
