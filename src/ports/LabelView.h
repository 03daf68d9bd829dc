#pragma once

#include <string>

#include "ports/ControlView.h"

namespace quintrel {

// A text field or a button title the controller writes.
class LabelView : public ControlView {
 public:
  virtual void setText(const std::string& text) = 0;
};

}  // namespace quintrel
