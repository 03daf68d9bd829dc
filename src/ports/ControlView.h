#pragma once

namespace quintrel {

// Any control of a preferences view: it can be hidden and disabled. Main thread only.
class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void setHidden(bool hidden) = 0;
  virtual void setEnabled(bool enabled) = 0;
};

}  // namespace quintrel
