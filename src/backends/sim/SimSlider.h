/*
 * A slider reduced to one stored number, which starts at 0 and is kept exactly as set, with no
 * range or rounding applied.
 */
#pragma once

#include "backends/sim/SimControlBase.h"
#include "ports/SliderView.h"

namespace quintrel {

class SimSlider : public SimControlBase<SliderView> {
 public:
  void setValue(double value) override { value_ = value; }
  double value() const override { return value_; }

 private:
  double value_ = 0;
};

}  // namespace quintrel
