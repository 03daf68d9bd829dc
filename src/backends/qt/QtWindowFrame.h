#pragma once

#include <QLayout>
#include <QWidget>

#include "ports/WindowFrameView.h"

namespace quintrel {

// A top-level window whose content decides whether the user may resize it. A fixed window
// takes the size its current content asks for.
class QtWindowFrame : public WindowFrameView {
 public:
  explicit QtWindowFrame(QWidget* window) : window_(window) {}
  void setResizable(bool resizable) override {
    resizable_ = resizable;
    if (resizable) {
      window_->setMinimumSize(window_->minimumSizeHint());
      window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
      window_->setFixedSize(window_->sizeHint());
    }
  }
  void setHeightConstraintPriority(float priority) override { priority_ = priority; }
  bool isResizable() const { return resizable_; }
  float heightConstraintPriority() const { return priority_; }

 private:
  QWidget* window_;
  bool resizable_ = true;
  float priority_ = 0;
};

}  // namespace quintrel
