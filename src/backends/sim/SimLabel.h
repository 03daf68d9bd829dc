/*
 * Keeps the last text set on a label in memory, so it can be read back without a screen.
 */
#pragma once

#include <string>

#include "backends/sim/SimControlBase.h"
#include "ports/LabelView.h"

namespace quintrel {

class SimLabel : public SimControlBase<LabelView> {
 public:
  void setText(const std::string& text) override { text_ = text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace quintrel
