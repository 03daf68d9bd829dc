/*
 * Puts a string on a widget that may be a label or a button, found out by a cast at each call; a
 * widget of another kind is left as it is.
 */
#pragma once

#include <QAbstractButton>
#include <QLabel>

#include "backends/qt/QtControl.h"
#include "ports/LabelView.h"

namespace quintrel {

// A text label or a button's title.
class QtLabel : public QtControlBase<LabelView> {
 public:
  explicit QtLabel(QWidget* widget) : QtControlBase(widget) {}
  void setText(const std::string& text) override {
    const QString shown = QString::fromStdString(text);
    if (auto* label = qobject_cast<QLabel*>(widget_)) label->setText(shown);
    if (auto* button = qobject_cast<QAbstractButton*>(widget_)) button->setText(shown);
  }
};

}  // namespace quintrel
