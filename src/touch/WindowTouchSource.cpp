#include "touch/WindowTouchSource.h"

#include "base/Scheduler.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"

namespace quintrel {

WindowTouchSource::WindowTouchSource(Defaults& defaults, OneDrawRecognizer& recognizer,
                                     Scheduler& mainQueue, TouchEventViewer* viewer)
    : tracker_(defaults), recognizer_(recognizer), mainQueue_(mainQueue), viewer_(viewer) {}

void WindowTouchSource::handleGestureEvent(const WindowGestureEvent& gestureEvent) {
  const TouchEvent event = tracker_.makeTouchEvent(gestureEvent);
  recognizer_.handle(event);
  if (viewer_ != nullptr && viewer_->isViewerActive()) {
    // The viewer draws on the main thread; wait for it, as the multitouch road does.
    mainQueue_.sync([&] { viewer_->displayTouchEvent(event); });
  }
}

}  // namespace quintrel
