#pragma once

#include "ports/LabelView.h"

namespace quintrel {

// The about window's fields.
struct AboutViews {
  LabelView& versionField;
  LabelView& copyrightField;
};

}  // namespace quintrel
