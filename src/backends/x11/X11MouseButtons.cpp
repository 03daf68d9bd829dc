/*
 * Translates mouse events to X button numbers for posting, and raw X button presses back to
 * pointer events. Both directions are stateless lookups. They are not exact inverses, since wheel
 * steps are handled only on the way in.
 */
#include "backends/x11/X11MouseButtons.h"

namespace quintrel {

namespace {

// Buttons from 3 up are shifted past the wheel numbers: 3 becomes 8, 4 becomes 9.
unsigned int xButton(std::uint32_t mouseButton) {
  switch (mouseButton) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    default: return mouseButton + 5;
  }
}

}  // namespace

std::optional<X11ButtonAction> xButtonAction(EventType type, std::uint32_t mouseButton) {
  switch (type) {
    case EventType::leftMouseDown: return X11ButtonAction{1, true};
    case EventType::leftMouseUp: return X11ButtonAction{1, false};
    case EventType::rightMouseDown: return X11ButtonAction{3, true};
    case EventType::rightMouseUp: return X11ButtonAction{3, false};
    case EventType::otherMouseDown: return X11ButtonAction{xButton(mouseButton), true};
    case EventType::otherMouseUp: return X11ButtonAction{xButton(mouseButton), false};
    // A drag is a plain move here: the button stays held in the server from the earlier press.
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged: return X11ButtonAction{0, false};
    default: return std::nullopt;
  }
}

std::optional<PointerEvent> pointerEventForRawButton(unsigned int button) {
  PointerEvent event;
  switch (button) {
    case 1: event.kind = PointerEventKind::leftMouseDown; return event;
    case 3: event.kind = PointerEventKind::rightMouseDown; return event;
    case 4: event.scrollingDeltaY = 1; break;
    case 5: event.scrollingDeltaY = -1; break;
    case 6: event.scrollingDeltaX = 1; break;
    case 7: event.scrollingDeltaX = -1; break;
    default: return std::nullopt;
  }
  // Only the wheel cases break to here; the location is left for the caller to fill in.
  event.kind = PointerEventKind::scrollWheel;
  return event;
}

}  // namespace quintrel
