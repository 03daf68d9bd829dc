#pragma once

#include <cstdint>
#include <optional>

#include "keyboard/EventFlags.h"
#include "keyboard/EventType.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

// A window-server event as the event tap sees it: a value, so rewriting one never allocates.
struct InputEvent {
  EventType type = EventType::null;
  VirtualKeyCode keyCode = 0;  // keyboard key-code field (field number 9)
  EventFlags flags = 0;
  std::uint16_t subtype = 0;     // gesture events only
  std::int64_t clickState = 0;   // mouse buttons only
  std::uint32_t mouseButton = 0;  // mouse buttons only: 0 left, 1 right, 2 middle, ...
  double x = 0.0;                // location, top-left origin
  double y = 0.0;
  // 0 for the hardware; otherwise the event source that posted it.
  std::uint64_t sourceId = 0;

  bool isKey() const { return type == EventType::keyDown || type == EventType::keyUp; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The application-level view of an event: what applications (and seek) read of it.
struct ApplicationEvent {
  EventType type = EventType::null;
  VirtualKeyCode keyCode = 0;
  // Only the device-independent upper bits (mask 0xFFFF0000) are kept.
  EventFlags modifierFlags = 0;

  // None for types applications never see (the null type and the tap's pseudo types).
  static std::optional<ApplicationEvent> from(const InputEvent& event) {
    if (event.type == EventType::null || event.type == EventType::tapDisabledByTimeout ||
        event.type == EventType::tapDisabledByUserInput) {
      return std::nullopt;
    }
    return ApplicationEvent{event.type, event.keyCode,
                            event.flags & EventFlag::deviceIndependentMask};
  }
};

}  // namespace quintrel
