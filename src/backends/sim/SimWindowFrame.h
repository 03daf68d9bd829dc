/*
 * Stores the resizable flag and height constraint priority it is given so they can be read back,
 * starting as resizable with priority 250.
 */
#pragma once

#include "ports/WindowFrameView.h"

namespace quintrel {

class SimWindowFrame : public WindowFrameView {
 public:
  void setResizable(bool resizable) override { resizable_ = resizable; }
  void setHeightConstraintPriority(float priority) override { priority_ = priority; }
  bool isResizable() const { return resizable_; }
  float heightConstraintPriority() const { return priority_; }

 private:
  bool resizable_ = true;
  float priority_ = 250;
};

}  // namespace quintrel
