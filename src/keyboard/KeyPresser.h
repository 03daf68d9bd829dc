#pragma once

#include <cstdint>
#include <optional>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

class EventPoster;

// Which half of a key press to post.
struct KeyDirection {
  std::int64_t rawValue = 3;

  static const KeyDirection up;
  static const KeyDirection down;
  static const KeyDirection both;

  constexpr bool contains(KeyDirection other) const {
    return (rawValue & other.rawValue) == other.rawValue;
  }
  friend constexpr bool operator==(KeyDirection, KeyDirection) = default;
};
inline constexpr KeyDirection KeyDirection::up{1};
inline constexpr KeyDirection KeyDirection::down{2};
inline constexpr KeyDirection KeyDirection::both{3};

struct KeyPresserKey {
  VirtualKeyCode keyCode = 0;
  std::optional<EventFlags> modifierFlags;
};

// The one way the program types keys of its own: events from the private source, posted at
// the HID level so that they pass through the event tap like typed keys.
class KeyPresser {
 public:
  explicit KeyPresser(EventPoster& poster);

  // Flags are set to exactly `flags` when they are non-zero or `forceFlags` is given, unless
  // `noFlags`; otherwise the events carry what the private source gives them (no modifiers).
  void press(VirtualKeyCode keyCode, EventFlags flags = 0, bool noFlags = false,
             KeyDirection direction = KeyDirection::both, bool forceFlags = false);
  void press(const KeyPresserKey& key) { press(key.keyCode, key.modifierFlags.value_or(0)); }

  // A full press whose key-up may go without the flags.
  void pressKey(VirtualKeyCode keyCode, EventFlags flags, bool noFlags, bool flagsOnKeyUp);
  // The Command key alone, for a Hyper key pressed by hand.
  void pressCommand(KeyDirection direction);
  // A lone Caps Lock key-up.
  void releaseCapsLock();

 private:
  EventPoster& poster_;
};

}  // namespace quintrel
