#pragma once

#include <QComboBox>
#include <functional>

#include "backends/qt/QtControl.h"
#include "ports/PopUpView.h"

namespace quintrel {

// A pop-up button over a combo box; each item carries its tag. Picking an item runs the
// action; the controller's own selection never does. The checked item is marked with a tick.
class QtPopUp : public QtControlBase<PopUpView> {
 public:
  QtPopUp(QComboBox* combo, std::function<void()> action);
  void setItems(const std::vector<PopUpItem>& items) override;
  bool selectItem(std::int64_t tag) override;
  std::optional<std::int64_t> selectedTag() const override;
  void setCheckedTag(std::optional<std::int64_t> tag) override;
  QComboBox* combo() const { return combo_; }

 private:
  void showChecks();

  QComboBox* combo_;
  std::vector<PopUpItem> items_;
  std::optional<std::int64_t> checked_;
};

}  // namespace quintrel
