#pragma once

namespace quintrel {

// What a window's content controller may change about its window's frame.
class WindowFrameView {
 public:
  virtual ~WindowFrameView() = default;
  virtual void setResizable(bool resizable) = 0;
  // Priority of the content's height constraint (1 to 1000): below the window's own hugging
  // (250) the window can be resized freely, above it (748) the content fixes the height.
  virtual void setHeightConstraintPriority(float priority) = 0;
};

}  // namespace quintrel
