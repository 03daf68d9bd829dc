#pragma once

#include "backends/sim/SimControlBase.h"
#include "ports/CheckboxView.h"

namespace quintrel {

// A check box in memory. `click` changes the state as a user's click does; the test then calls
// the controller's action, as the toolkit would.
class SimCheckbox : public SimControlBase<CheckboxView> {
 public:
  void setOn(bool on) override { on_ = on; }
  bool isOn() const override { return on_; }
  void click() { on_ = !on_; }

 private:
  bool on_ = false;
};

}  // namespace quintrel
