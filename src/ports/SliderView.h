#pragma once

#include "ports/ControlView.h"

namespace quintrel {

// Whether a slider's value is still moving (a drag in progress) or the change is complete
// (the mouse button went up, or a key press moved it).
enum class SliderPhase { moving, ended };

// A continuous slider: the toolkit calls the controller's action on every change while the
// user drags, telling it the phase.
class SliderView : public ControlView {
 public:
  virtual void setValue(double value) = 0;
  virtual double value() const = 0;
};

}  // namespace quintrel
