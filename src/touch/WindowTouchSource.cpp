/*
 * Runs gesture events through the tracker and hands the result to the recognizer first and then to
 * an active viewer. An event either goes straight through or is tracked first and delivered by a
 * second call, with tracked_ holding the frame in between.
 */
#include "touch/WindowTouchSource.h"

#include "base/Scheduler.h"
#include "ports/WindowGestureTouches.h"
#include "touch/OneDrawRecognizer.h"
#include "touch/TouchEventViewer.h"

namespace quintrel {

WindowTouchSource::WindowTouchSource(Defaults& defaults, OneDrawRecognizer& recognizer,
                                     Scheduler& mainQueue, TouchEventViewer* viewer,
                                     WindowGestureTouches* touches)
    : tracker_(defaults),
      recognizer_(recognizer),
      mainQueue_(mainQueue),
      viewer_(viewer),
      touches_(touches) {}

void WindowTouchSource::handleGestureEvent(const WindowGestureEvent& gestureEvent) {
  deliver(tracker_.makeTouchEvent(gestureEvent));
}

std::optional<bool> WindowTouchSource::trackGestureEvent(const InputEvent& event) {
  // Cleared first, so that an event whose touches cannot be read leaves no older frame to deliver.
  tracked_.reset();
  if (touches_ == nullptr) return std::nullopt;
  std::optional<WindowGestureEvent> gesture = touches_->touches(event);
  if (!gesture) return std::nullopt;
  gesture->event = event;
  tracked_ = tracker_.makeTouchEvent(*gesture);
  // False still leaves a frame to deliver; an empty one makes the recognizer release its key.
  return !tracked_->touches.empty();
}

void WindowTouchSource::deliverTrackedTouches() {
  if (!tracked_) return;
  const TouchEvent event = std::move(*tracked_);
  // Emptied before delivery, so a second call without new tracking does nothing.
  tracked_.reset();
  deliver(event);
}

void WindowTouchSource::deliver(const TouchEvent& event) {
  recognizer_.handle(event);
  if (viewer_ != nullptr && viewer_->isViewerActive()) {
    // The viewer draws on the main thread; wait for it, as the multitouch road does.
    mainQueue_.sync([&] { viewer_->displayTouchEvent(event); });
  }
}

}  // namespace quintrel
