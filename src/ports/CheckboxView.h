#pragma once

#include "ports/ControlView.h"

namespace quintrel {

// A check box or a two-state button. The toolkit changes the state when the user clicks,
// then calls the controller's action, which reads it.
class CheckboxView : public ControlView {
 public:
  virtual void setOn(bool on) = 0;
  virtual bool isOn() const = 0;
};

}  // namespace quintrel
