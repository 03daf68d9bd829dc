/*
 * Builds events marked with the private source id, which lets a receiver tell them from events of
 * other sources, and posts them by recording and forwarding.
 */
#include "backends/sim/SimEventPoster.h"

namespace quintrel {

InputEvent SimEventPoster::makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) {
  InputEvent event;
  event.type = keyDown ? EventType::keyDown : EventType::keyUp;
  event.keyCode = keyCode;
  event.sourceId = kPrivateSourceId;
  return event;
}

InputEvent SimEventPoster::makeMouseEvent(EventType type, double x, double y, std::uint32_t button) {
  InputEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.mouseButton = button;
  event.sourceId = kPrivateSourceId;
  return event;
}

void SimEventPoster::postAtHidLevel(const InputEvent& event) {
  // Recorded before the sink runs, so a sink that looks at posted() finds this event last. Without
  // a sink, recording is all that happens.
  posted_.push_back(event);
  if (sink_) sink_(event);
}

}  // namespace quintrel
