#pragma once

#include <QAbstractButton>
#include <functional>

#include "backends/qt/QtControl.h"
#include "ports/CheckboxView.h"

namespace quintrel {

// A check box or a checkable button. A user's click changes the state, then runs the action;
// setOn from the controller never does.
class QtCheckbox : public QtControlBase<CheckboxView> {
 public:
  QtCheckbox(QAbstractButton* button, std::function<void()> action)
      : QtControlBase(button), button_(button) {
    button_->setCheckable(true);
    QObject::connect(button_, &QAbstractButton::clicked, button_, [action = std::move(action)] {
      if (action) action();
    });
  }
  void setOn(bool on) override { button_->setChecked(on); }
  bool isOn() const override { return button_->isChecked(); }
  QAbstractButton* button() const { return button_; }

 private:
  QAbstractButton* button_;
};

}  // namespace quintrel
