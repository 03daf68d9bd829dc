#pragma once

#include "ports/ControlView.h"

namespace quintrel {

// The hidden and enabled state every simulated control keeps, over any control interface.
template <typename Interface>
class SimControlBase : public Interface {
 public:
  void setHidden(bool hidden) override { hidden_ = hidden; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool isHidden() const { return hidden_; }
  bool isEnabled() const { return enabled_; }

 private:
  bool hidden_ = false;
  bool enabled_ = true;
};

// A control with nothing but visibility (a stack of controls shown or hidden as one).
using SimControl = SimControlBase<ControlView>;

}  // namespace quintrel
