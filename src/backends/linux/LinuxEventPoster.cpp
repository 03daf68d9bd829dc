/*
 * Builds key and mouse events marked with the program's private source id and hands posted ones to
 * a sink. The sink and the modifier source are plugged in from outside; until then posting does
 * nothing and the modifier flags read as 0.
 */
#include "backends/linux/LinuxEventPoster.h"

namespace quintrel {

InputEvent LinuxEventPoster::makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) {
  InputEvent event;
  event.type = keyDown ? EventType::keyDown : EventType::keyUp;
  event.keyCode = keyCode;
  event.sourceId = kPrivateSourceId;
  return event;
}

InputEvent LinuxEventPoster::makeMouseEvent(EventType type, double x, double y,
                                            std::uint32_t button) {
  InputEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.mouseButton = button;
  event.sourceId = kPrivateSourceId;
  return event;
}

void LinuxEventPoster::postAtHidLevel(const InputEvent& event) {
  if (sink_) sink_(event);
}

EventFlags LinuxEventPoster::currentModifierFlags() const {
  return modifierState_ ? modifierState_() : 0;
}

}  // namespace quintrel
