/*
 * A tab view made of a fixed list of labels and a selected index, which starts at 0.
 */
#pragma once

#include <string>
#include <vector>

#include "ports/TabView.h"

namespace quintrel {

class SimTabView : public TabView {
 public:
  explicit SimTabView(std::vector<std::string> labels) : labels_(std::move(labels)) {}

  int itemCount() const override { return static_cast<int>(labels_.size()); }
  // The index is stored without a range check.
  void selectItem(int index) override { selected_ = index; }
  // An index outside the list throws std::out_of_range; a negative one becomes a huge size and
  // throws too.
  std::string itemLabel(int index) const override { return labels_.at(static_cast<std::size_t>(index)); }

  int selectedIndex() const { return selected_; }

 private:
  std::vector<std::string> labels_;
  int selected_ = 0;
};

}  // namespace quintrel
