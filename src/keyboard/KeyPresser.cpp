/*
 * Builds key-down and key-up events through the EventPoster and posts them at the HID level. press
 * can post either half alone, which lets a caller hold a key between two calls, while pressKey
 * posts both. Nothing here remembers which keys are down, so whoever posts a lone down has to post
 * the matching up.
 */
#include "keyboard/KeyPresser.h"

#include "keyboard/InputEvent.h"
#include "ports/EventPoster.h"

namespace quintrel {

KeyPresser::KeyPresser(EventPoster& poster) : poster_(poster) {}

void KeyPresser::press(VirtualKeyCode keyCode, EventFlags flags, bool noFlags,
                       KeyDirection direction, bool forceFlags) {
  std::optional<InputEvent> down;
  std::optional<InputEvent> up;
  if (direction.contains(KeyDirection::down)) down = poster_.makeKeyboardEvent(keyCode, true);
  if (direction.contains(KeyDirection::up)) up = poster_.makeKeyboardEvent(keyCode, false);
  // forceFlags matters only for flags of 0: it writes the zero, where the events would otherwise
  // keep the flags they were made with.
  if (!noFlags && (flags != 0 || forceFlags)) {
    if (down) down->flags = flags;
    if (up) up->flags = flags;
  }
  if (down) poster_.postAtHidLevel(*down);
  if (up) poster_.postAtHidLevel(*up);
}

void KeyPresser::pressKey(VirtualKeyCode keyCode, EventFlags flags, bool noFlags,
                          bool flagsOnKeyUp) {
  InputEvent down = poster_.makeKeyboardEvent(keyCode, true);
  InputEvent up = poster_.makeKeyboardEvent(keyCode, false);
  // Unlike press, this writes flags of 0 as well unless noFlags is set.
  if (!noFlags) {
    down.flags = flags;
    if (flagsOnKeyUp) up.flags = flags;
  }
  poster_.postAtHidLevel(down);
  poster_.postAtHidLevel(up);
}

void KeyPresser::pressCommand(KeyDirection direction) {
  press(KeyCode::command, 0, false, direction);
}

void KeyPresser::releaseCapsLock() { press(KeyCode::capsLock, 0, false, KeyDirection::up); }

}  // namespace quintrel
