#pragma once

namespace quintrel {

struct TouchEvent;

// Where the touch sources show their events while the touch viewer is on. Implemented by the
// viewer; the touch side only knows this much of it.
class TouchEventViewer {
 public:
  virtual ~TouchEventViewer() = default;
  // Read on the touch threads; a late read costs or adds one event.
  virtual bool isViewerActive() const = 0;
  // Main thread only.
  virtual void displayTouchEvent(const TouchEvent& event) = 0;
};

}  // namespace quintrel
