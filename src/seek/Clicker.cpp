/*
 * Posts presses and releases through one helper and numbers single clicks from two maps keyed by
 * click type. A press looks at the last release of its type to continue a series, and a release
 * looks at the last press to repeat its number. Double and triple clicks take a separate path that
 * numbers its own events and leaves both maps untouched.
 */
#include "seek/Clicker.h"

namespace quintrel {

Clicker::Clicker(Runtime& runtime, EventPoster& poster, WindowServer& windowServer)
    : runtime_(runtime), poster_(poster), windowServer_(windowServer) {}

bool Clicker::isRecent(const ClickEvent& event) const {
  // The limit is exclusive: exactly two seconds apart starts a new series.
  return runtime_.clock().now().secondsSinceReferenceDate - event.timestamp.secondsSinceReferenceDate <
         kDoubleClickInterval;
}

void Clicker::post(EventType type, Point location, std::uint32_t button, std::int64_t clickState,
                   EventFlags flags, bool ignoreFlags) {
  InputEvent event = poster_.makeMouseEvent(type, location.x, location.y, button);
  // With ignoreFlags the event keeps the flags makeMouseEvent gave it.
  if (!ignoreFlags) event.flags = flags;
  event.clickState = clickState;
  poster_.postAtHidLevel(event);
}

void Clicker::postClick(ClickType type, ButtonStage stage, EventFlags flags, bool ignoreFlags, Point location,
                        bool useCurrentLocation) {
  if (type.isMultiClick()) {
    postMultiClick(type, stage, flags, ignoreFlags, location, useCurrentLocation);
    return;
  }
  if (useCurrentLocation) {
    auto current = windowServer_.pointerLocation();
    if (!current) return;
    location = *current;
  }
  const Date now = runtime_.clock().now();

  if (stage == ButtonStage::down || stage == ButtonStage::downUp) {
    // The same point within two seconds counts on: two downUp clicks one second apart carry 1, 1
    // and then 2, 2.
    std::int64_t clickNumber = 1;
    if (auto up = lastUp_.find(type); up != lastUp_.end() && isRecent(up->second) && up->second.loc == location) {
      clickNumber = up->second.clickNumber + 1;
    }
    lastDown_[type] = ClickEvent{now, clickNumber, location};
    post(type.pressEvent(), location, type.mouseButton(), clickNumber, flags, ignoreFlags);
  }
  if (stage == ButtonStage::down) return;

  std::int64_t clickNumber = 1;
  const auto down = lastDown_.find(type);
  // A release away from its press carries 0; without a recorded press it carries 1.
  if (down != lastDown_.end()) clickNumber = down->second.loc == location ? down->second.clickNumber : 0;
  if (stage == ButtonStage::up && down != lastDown_.end() && isRecent(down->second)) {
    lastUp_.erase(type);
  } else {
    lastUp_[type] = ClickEvent{now, clickNumber, location};
  }
  post(type.releaseEvent(), location, type.mouseButton(), clickNumber, flags, ignoreFlags);
}

void Clicker::postMultiClick(ClickType type, ButtonStage stage, EventFlags flags, bool ignoreFlags,
                             Point location, bool useCurrentLocation) {
  if (useCurrentLocation) {
    auto current = windowServer_.pointerLocation();
    if (!current) return;
    location = *current;
  }
  auto down = [&](std::int64_t n) { post(EventType::leftMouseDown, location, 0, n, flags, ignoreFlags); };
  auto up = [&](std::int64_t n) { post(EventType::leftMouseUp, location, 0, n, flags, ignoreFlags); };
  if (stage == ButtonStage::down || stage == ButtonStage::downUp) down(1);
  if (stage == ButtonStage::down) return;
  // A separate up call resumes here, so down followed by up posts the same series as one downUp.
  up(1);
  down(2);
  up(2);
  if (type.kind == ClickType::Kind::triple) {
    down(3);
    up(3);
  }
}

}  // namespace quintrel
