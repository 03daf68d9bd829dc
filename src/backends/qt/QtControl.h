#pragma once

#include <QWidget>

#include "ports/ControlView.h"

namespace quintrel {

// Anything of ours that stands for one Qt widget, so a popover can find where a control is.
class QtWidgetHolder {
 public:
  virtual ~QtWidgetHolder() = default;
  virtual QWidget* widget() const = 0;
};

// Hidden and enabled state of any control, kept by its widget. The widget belongs to its
// window; the control is owned by the same window and never outlives it.
template <typename Interface>
class QtControlBase : public Interface, public QtWidgetHolder {
 public:
  explicit QtControlBase(QWidget* widget) : widget_(widget) {}
  void setHidden(bool hidden) override { widget_->setHidden(hidden); }
  void setEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  QWidget* widget() const override { return widget_; }

 protected:
  QWidget* widget_;
};

// A control with nothing but visibility (a row of controls shown or hidden as one).
using QtControl = QtControlBase<ControlView>;

}  // namespace quintrel
